# The demo's stand-in for the tax-return package, a separate product that is
# not part of this installation (docs/taxforms-files.md): under
# <demo>/FISCALI its database (the tables the accounting program reads, the
# demo company 0001 linked as 000001, the operator SYS with the demo's
# password, release 2.1, two F24 forms of 2011), our own F24 quadro of 2011
# with those two forms and its section menu, the tax-code table CODTRIB,
# FISC2011.exe, a script that only says the package is missing, and the
# demo company's F24 posting accounts.
# Usage: make_demo_package <demo folder> <crv-quadro-build>
make_demo_package() {
  local demo="$1" builder="$2" pkg="$1/FISCALI"
  local res="$ROOT/resources/taxforms"
  local bin="$pkg/FISC2011/F24-2011/BIN" data="$pkg/FISC2011/F24-2011/DATI000001"
  [ -x "$builder" ] || return 0
  mkdir -p "$pkg/QV-DATI" "$bin" "$data" "$pkg/BIN" "$pkg/ANACOM"
  if [ ! -f "$pkg/QV-DATI/QV-GlobalFisc.MDB" ]; then
    sqlite3 "$pkg/QV-DATI/QV-GlobalFisc.MDB" \
      "CREATE TABLE DITTE (COD TEXT(6) COLLATE NOCASE PRIMARY KEY, DES TEXT(50), CODDITTACON TEXT(4),
         GRUPPO TEXT(4), MOD740 TEXT(1), MOD750 TEXT(1), MOD760 TEXT(1), MOD770 TEXT(1), MODIVA TEXT(1),
         MODBIL TEXT(1), MODAGR TEXT(1), MODF24 TEXT(1));
       CREATE TABLE \"USER\" (COD TEXT(3) COLLATE NOCASE PRIMARY KEY, PASSWORD TEXT(10), GRUPPO TEXT(4),
         NOF24 TEXT(1));
       CREATE TABLE ARCF24 (ANNO TEXT(4), CODDITTA TEXT(6), IDKEY TEXT(12), FILENAME TEXT(20), NRREC INTEGER,
         DATSCAD TEXT, ANNO6099 TEXT(4), CRE6099 REAL, NOPAG TEXT(1), OKCONT TEXT(1), DATCONT TEXT,
         DATINVIO TEXT, PRIMARY KEY (ANNO, CODDITTA, IDKEY));
       CREATE TABLE VERSIONE (COD TEXT(2) COLLATE NOCASE PRIMARY KEY, REL TEXT(10));
       CREATE TABLE RICAPLURI (CODDITTA TEXT(6), TIPO TEXT(6), ANNO TEXT(4), NRANNIRES INTEGER, QUOTAIND REAL,
         QUOTAANNO REAL, RESIDUO REAL, PRIMARY KEY (CODDITTA, TIPO, ANNO));
       INSERT INTO VERSIONE (COD, REL) VALUES ('01', '2.1');
       INSERT INTO DITTE (COD, DES, CODDITTACON, MODF24) VALUES ('000001', 'DITTA DIMOSTRATIVA', '0001', 'X');
       INSERT INTO \"USER\" (COD, PASSWORD) VALUES ('SYS', 'TULPE');
       INSERT INTO ARCF24 (ANNO, CODDITTA, IDKEY, FILENAME, NRREC, DATSCAD, ANNO6099, CRE6099)
       VALUES ('2011', '000001', 'F24201100001', 'F24', 1, '2011-03-16', '', 0),
              ('2011', '000001', 'F24201100002', 'F24', 2, '2011-05-16', '2010', 300);"
    local forms
    forms="$(mktemp)"
    cat "$res/F24.qsrc" "$res/package/F24-demo-records.qsrc" > "$forms"
    "$builder" "$forms" "$bin" --data "$data"
    rm -f "$forms"
    "$builder" "$res/package/CODTRIB.qsrc" "$pkg/BIN" --data "$pkg/ANACOM"
    printf '#!/bin/sh\necho "Il pacchetto fiscale non fa parte di questa installazione."\n' > "$pkg/FISC2011.exe"
    chmod +x "$pkg/FISC2011.exe"
  fi
  # The demo company's F24 posting accounts by tax category, as the F24
  # accounts window names them (CODTRIB's 01 income taxes, 02 withholding on
  # pay, 03 VAT, 04 IRAP; the Erario section otherwise), and the self-employed
  # withholding 1040 on its own account, so that the journal posts the demo
  # forms.
  local company_db
  company_db="$(find "$demo" -name 'KV-0001.MDB' | head -n 1)"
  if [ -n "$company_db" ] && [ "$(sqlite3 "$company_db" 'SELECT COUNT(*) FROM PARAF24')" = "0" ]; then
    sqlite3 "$company_db" \
      "INSERT INTO PARAF24 (COD, CONTO01, CONTO02, CONTO03, CONTO04, CONTOS1, TRIB01, TRIBCONTO01, NEWOP,
         STATMODE, FLAGTRASF)
       VALUES ('01', '13-03-05', '13-03-03', '13-03-02', '13-03-06', '13-03-02', '1040', '13-03-04', 'SYS', 0, 1);"
  fi
  # Older demos get the quadro and its menu at their next start.
  [ -f "$bin/F24.DEF" ] || "$builder" "$res/F24.qsrc" "$bin"
  [ -f "$bin/F24.MNU" ] || cp "$res/F24.MNU" "$bin/F24.MNU"
}
