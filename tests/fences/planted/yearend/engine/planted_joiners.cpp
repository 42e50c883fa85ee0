// Planted: joiners that drop the lower failure's kind, on one line and
// spread over lines, beside calls that keep it. A comment saying
// Outcome::Failure(text + read.Message()) is no call.
Outcome ReadOne(TMAdoQuery& read) {
  if (!read.Exec()) return Outcome::Failure(QStringLiteral("Lettura non riuscita: ") + read.Error());
  const Outcome loaded = Load();
  if (!loaded)
    return Outcome::Failure(QStringLiteral("Errore durante lettura dati partita\r") +
                            loaded.Message());
  if (!loaded)
    return Outcome::FailureOr(loaded.Message()
                                  + QStringLiteral("\rRipristino copia di sicurezza .."),
                              QStringLiteral("Errore"));
  if (!loaded) return Outcome::Failure(loaded.kind(), QStringLiteral("Archivio: ") + loaded.Message());
  if (!loaded) return Outcome::Failure(FailureKind::InputOutput, loaded.Message() + QStringLiteral("\rcopia"));
  if (!loaded) return FailureWithReason(QStringLiteral("Errore durante lettura dati partita"), loaded, "\r");
  return Outcome::FailureOr(loaded.Message(), QStringLiteral("Errore del ") + Day().toString("dd/MM/yyyy"));
}
