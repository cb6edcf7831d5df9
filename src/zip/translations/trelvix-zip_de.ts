<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ZipText</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Waiting until another collection into %1 is finished …</source>
        <translation>Warten, bis das Einsammeln in %1 fertig ist …</translation>
    </message>
    <message>
        <source>Looking for files for %1 …
%2 found</source>
        <translation>Dateien für %1 werden gesucht …
%2 gefunden</translation>
    </message>
    <message>
        <source>Collecting %1 into %2</source>
        <translation>%1 wird in %2 eingesammelt</translation>
    </message>
    <message>
        <source>Writing %1 …</source>
        <translation>%1 wird geschrieben …</translation>
    </message>
    <message>
        <source>Usage: trelvix-zip -a [-r] ARCHIVE PATTERN...</source>
        <translation>Aufruf: trelvix-zip -a [-r] ARCHIV MUSTER...</translation>
    </message>
    <message>
        <source>Adds every file whose name matches the last part of a PATTERN (a folder and a
wildcard, letter case ignored) to ARCHIVE, which is made when it does not exist.

  -a         add the files to ARCHIVE (required)
  -r         also from every folder below each pattern&apos;s folder
  --help     show this help and exit
  --version  show the version and exit

Exit status:
  0  every file found is in the archive
  1  nothing was written; an earlier archive stays as it was
  2  the command line was not understood
  3  the archive was written, but files that could not be read are missing</source>
        <translation>Fügt dem ARCHIV jede Datei hinzu, deren Name zum letzten Teil eines MUSTERs passt
(ein Ordner und ein Platzhalter, Groß- und Kleinschreibung egal); das ARCHIV wird
angelegt, wenn es fehlt.

  -a         die Dateien dem ARCHIV hinzufügen (nötig)
  -r         auch aus jedem Ordner unter dem Ordner des Musters
  --help     diese Hilfe zeigen und beenden
  --version  die Version zeigen und beenden

Rückgabewert:
  0  jede gefundene Datei ist im Archiv
  1  nichts wurde geschrieben; ein früheres Archiv bleibt, wie es war
  2  der Aufruf wurde nicht verstanden
  3  das Archiv wurde geschrieben, aber Dateien, die nicht lesbar waren, fehlen</translation>
    </message>
    <message>
        <source>The archive %1 stays as it was.</source>
        <translation>Das Archiv %1 bleibt, wie es war.</translation>
    </message>
    <message>
        <source>The archive %1 was not created.</source>
        <translation>Das Archiv %1 wurde nicht angelegt.</translation>
    </message>
    <message>
        <source>Cancelled.</source>
        <translation>Abgebrochen.</translation>
    </message>
    <message>
        <source>Error while writing: %1</source>
        <translation>Fehler beim Schreiben: %1</translation>
    </message>
    <message>
        <source>The folder %1 cannot be read.</source>
        <translation>Der Ordner %1 kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>None of the files can be read:</source>
        <translation>Keine der Dateien kann gelesen werden:</translation>
    </message>
    <message>
        <source>No file matches %1.</source>
        <translation>Keine Datei passt zu %1.</translation>
    </message>
    <message>
        <source>%1 from %2 collected in %3.</source>
        <translation>%1 aus %2 in %3 gesammelt.</translation>
    </message>
    <message>
        <source>file</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>folders</source>
        <translation>Ordnern</translation>
    </message>
    <message>
        <source>Not readable and therefore not collected:</source>
        <translation>Nicht lesbar und darum nicht gesammelt:</translation>
    </message>
    <message>
        <source>Not collected, as another file has the same name in the archive:</source>
        <translation>Nicht gesammelt, weil eine andere Datei im Archiv denselben Namen hat:</translation>
    </message>
    <message>
        <source>The folder %1 is being cleared right now.</source>
        <translation>Der Ordner %1 wird gerade geleert.</translation>
    </message>
</context>
</TS>
