#pragma once
// "Prima nota" of company 0001 of the demo in the real program on its own X
// server (screen_session.h): the keys of its lines, and the entries stored.
// The demo keeps cost centres and no production units, so Tab walks the
// header from the date through the operation type, the description, the
// cost centre, the two choices and, without a type, the causal to the
// lines; Enter walks a line from its account through the amounts and the
// note to the next line.
#include <QDate>

#include <vector>

#include "app/purchase_screen.h"

namespace crv::testing {

class JournalOnScreen : public PurchaseScreen {
 protected:
  struct Line {
    const char* account;
    const char* debit;
    const char* credit;
    const char* note = nullptr;
  };
  // A text as Type() takes it: each word quoted, a space between them.
  static QString Typed(const QString& text) {
    QStringList words;
    for (const QString& word : text.split(QLatin1Char(' ')))
      words << (word.isEmpty() ? QString() : QStringLiteral("'%1'").arg(word));
    return words.join(QStringLiteral(" space ")).simplified();
  }
  // The keys of the lines from the first account, ending in the last
  // line's note; what MOVCON keeps of them, in order: account, debit,
  // credit and, with notes, the note.
  static QString LinesWithNotes(const std::vector<Line>& lines, QString* expected) {
    QString keys;
    for (const Line& l : lines) {
      if (!keys.isEmpty()) keys += QStringLiteral(" Return ");  // the note left for the next line
      keys += l.debit ? QStringLiteral("'%1' Return '%2' Return Return").arg(QLatin1String(l.account), QLatin1String(l.debit))
                      : QStringLiteral("'%1' Return Return '%2' Return").arg(QLatin1String(l.account), QLatin1String(l.credit));
      if (l.note) keys += QLatin1Char(' ') + Typed(QString::fromLatin1(l.note));
      *expected += StoredLine(l) + QLatin1Char(':') + QLatin1String(l.note ? l.note : "") + QLatin1Char(' ');
    }
    return keys;
  }
  static QString StoredLine(const Line& l) {
    const QString account = QLatin1String(l.account);
    return QStringLiteral("%1-%2-%3:%4.0:%5.0")
        .arg(account.left(2), account.mid(2, 2), account.mid(4, 2), QLatin1String(l.debit ? l.debit : "0"),
             QLatin1String(l.credit ? l.credit : "0"));
  }
  QString CompanyValue(const QString& sql) const { return Value(sql).toString(); }
  // The demo's last registration: the entries are dated the days before.
  QDate LastRegistration() const {
    return QDate::fromString(CompanyValue(QStringLiteral("SELECT max(DATREG) FROM GIOCON")).left(10), Qt::ISODate);
  }
  // Logs in and opens "Prima nota"; last_ is the demo's last registration.
  void OpenJournal() {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    last_ = LastRegistration();
    ASSERT_TRUE(last_.isValid());
    ASSERT_NO_FATAL_FAILURE(OpenAccountingWindow("5"));
  }
  static QString Day(const QDate& date) { return date.toString(QStringLiteral("ddMMyyyy")); }
  QString Where(const QString& description) const {
    return QStringLiteral("FROM GIOCON WHERE DESMOV = '%1'").arg(description);
  }
  bool Stored(const QString& description) const {
    return Value(QStringLiteral("SELECT IDDOC ") + Where(description)).isValid();
  }
  // Waits for the entry of that description: its count, date and type, and
  // its lines (with their notes when asked).
  void ExpectStored(const QString& description, const QDate& date, const QString& type, const QString& expectedLines,
                    bool notes = false) {
    ASSERT_TRUE(WaitFor([&] { return Stored(description); }))
        << description.toStdString()
        << " non registrata; finestra attiva: " << WindowName(ActiveWindow()).toStdString();
    EXPECT_EQ(CompanyValue(QStringLiteral("SELECT count(*) || '|' || DATREG || '|' || coalesce(TIPOOPE, '') ") + Where(description))
                  .toStdString(),
              QStringLiteral("1|%1|%2").arg(date.toString(Qt::ISODate), type).toStdString());
    const QString line = notes ? QStringLiteral("KEYCONTO || ':' || DARE || ':' || AVERE || ':' || coalesce(NOTE, '') || ' '")
                               : QStringLiteral("KEYCONTO || ':' || DARE || ':' || AVERE || ' '");
    EXPECT_EQ(CompanyValue(QStringLiteral("SELECT group_concat(%1, '') FROM (SELECT * FROM MOVCON WHERE IDDOC = "
                                          "(SELECT IDDOC %2) ORDER BY IDRIG)")
                               .arg(line, Where(description)))
                  .toStdString(),
              expectedLines.toStdString())
        << description.toStdString();
  }
};

}  // namespace crv::testing
