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
    <message>
        <source>its name leads outside the room</source>
        <translation>sein Name führt aus dem Raum hinaus</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>es ist ein symbolischer Link</translation>
    </message>
    <message>
        <source>it is encrypted</source>
        <translation>es ist verschlüsselt</translation>
    </message>
    <message>
        <source>it would inflate beyond any sane size</source>
        <translation>es würde sich über jedes vernünftige Maß hinaus entpacken</translation>
    </message>
    <message>
        <source>it is damaged in the archive</source>
        <translation>es ist im Archiv beschädigt</translation>
    </message>
    <message>
        <source>it is no zip archive</source>
        <translation>es ist kein ZIP-Archiv</translation>
    </message>
    <message>
        <source>its directory is damaged</source>
        <translation>sein Inhaltsverzeichnis ist beschädigt</translation>
    </message>
    <message>
        <source>it is split across several files</source>
        <translation>es ist auf mehrere Dateien verteilt</translation>
    </message>
    <message>
        <source>it does not fit the free space</source>
        <translation>es passt nicht in den freien Platz</translation>
    </message>
    <message>
        <source>the way there leads through a link that is not followed</source>
        <translation>der Weg dorthin führt über einen Link, dem nicht gefolgt wird</translation>
    </message>
    <message>
        <source>The archive %1 cannot be read: %2</source>
        <translation>Das Archiv %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The folder %1 cannot be opened: %2</source>
        <translation>Der Ordner %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>the file in the room was changed after the collection</source>
        <translation>die Datei im Raum wurde nach dem Einsammeln geändert</translation>
    </message>
    <message>
        <source>the room has no student folder %1</source>
        <translation>der Raum hat keinen Schülerordner %1</translation>
    </message>
    <message>
        <source>it lies in no student folder</source>
        <translation>es liegt in keinem Schülerordner</translation>
    </message>
    <message>
        <source>Also &amp;replace files the students changed after the collection</source>
        <translation>Auch Dateien &amp;ersetzen, die die Schüler nach dem Einsammeln geändert haben</translation>
    </message>
    <message>
        <source>Hand back into the room</source>
        <translation>In den Raum zurückgeben</translation>
    </message>
    <message>
        <source>Hand the checked files of %1 back into the student folders of %2:</source>
        <translation>Die angekreuzten Dateien aus %1 in die Schülerordner von %2 zurückgeben:</translation>
    </message>
    <message>
        <source>&amp;Hand back</source>
        <translation>&amp;Zurückgeben</translation>
    </message>
    <message>
        <source>Handing %1 back into %2 …</source>
        <translation>%1 wird in %2 zurückgegeben …</translation>
    </message>
    <message>
        <source>Handing %1 back into %2</source>
        <translation>%1 wird in %2 zurückgegeben</translation>
    </message>
    <message>
        <source>Usage: trelvix-zip -a [-r] ARCHIVE PATTERN...
       trelvix-zip -e [-o] ARCHIVE [FOLDER [PATTERN...]]</source>
        <translation>Aufruf: trelvix-zip -a [-r] ARCHIV MUSTER...
        trelvix-zip -e [-o] ARCHIV [ORDNER [MUSTER...]]</translation>
    </message>
    <message>
        <source>No room to hand back into: name its folder, or start the program beside TRELVIX&apos;s INI file.</source>
        <translation>Kein Raum zum Zurückgeben: den Ordner angeben oder das Programm neben der INI-Datei von TRELVIX starten.</translation>
    </message>
    <message>
        <source>%1 handed back into %2 in %3.</source>
        <translation>%1 in %2 in %3 zurückgegeben.</translation>
    </message>
    <message>
        <source>student folder</source>
        <translation>Schülerordner</translation>
    </message>
    <message>
        <source>student folders</source>
        <translation>Schülerordner</translation>
    </message>
    <message>
        <source>… and %1 more</source>
        <translation>… und %1 weitere</translation>
    </message>
    <message>
        <source>Not handed back:</source>
        <translation>Nicht zurückgegeben:</translation>
    </message>
    <message>
        <source>-a: adds every file whose name matches the last part of a PATTERN (a folder and
a wildcard, letter case ignored) to ARCHIVE, which is made when it does not exist.
-e: hands the entries of ARCHIVE (those whose whole names match a PATTERN, or
all) back to the same path below FOLDER, each into its student folder, which
must exist. Without FOLDER: into the room of the INI file beside the program,
chosen in a window. A file changed after its entry stays, and so does an entry
that would leave the room, is a link or is damaged; each is named.

  -a         collect: add the files to ARCHIVE
  -r         also from every folder below each pattern&apos;s folder
  -e         hand back: write the entries of ARCHIVE into FOLDER
  -o         also replace files changed after their entry
  --help     show this help and exit
  --version  show the version and exit

Exit status:
  0  every file found is in the archive; every entry chosen was handed back
  1  nothing was written, an earlier archive stays as it was; or the hand-back
     failed
  2  the command line was not understood
  3  the archive was written, but files that could not be read are missing; or
     some entries were not handed back, and are named
  4  cancelled: nothing was written; what went back before stays</source>
        <translation>-a: fügt dem ARCHIV jede Datei hinzu, deren Name zum letzten Teil eines MUSTERs
passt (ein Ordner und ein Platzhalter, Groß- und Kleinschreibung egal); das ARCHIV
wird angelegt, wenn es fehlt.
-e: gibt die Einträge des ARCHIVs (die, deren ganzer Name zu einem MUSTER passt,
oder alle) an denselben Pfad unter ORDNER zurück, jeden in seinen Schülerordner,
den es geben muss. Ohne ORDNER: in den Raum der INI-Datei neben dem Programm,
ausgewählt in einem Fenster. Eine nach dem Eintrag geänderte Datei bleibt, ebenso
ein Eintrag, der aus dem Raum hinausführt, ein Link oder beschädigt ist; jeder
wird genannt.

  -a         einsammeln: die Dateien dem ARCHIV hinzufügen
  -r         auch aus jedem Ordner unter dem Ordner des Musters
  -e         zurückgeben: die Einträge des ARCHIVs in ORDNER schreiben
  -o         auch Dateien ersetzen, die nach ihrem Eintrag geändert wurden
  --help     diese Hilfe zeigen und beenden
  --version  die Version zeigen und beenden

Rückgabewert:
  0  jede gefundene Datei ist im Archiv; jeder gewählte Eintrag wurde zurückgegeben
  1  nichts wurde geschrieben, ein früheres Archiv bleibt, wie es war; oder das
     Zurückgeben ist fehlgeschlagen
  2  der Aufruf wurde nicht verstanden
  3  das Archiv wurde geschrieben, aber nicht lesbare Dateien fehlen; oder einige
     Einträge wurden nicht zurückgegeben und sind genannt
  4  abgebrochen: nichts wurde geschrieben; was schon zurückgegeben war, bleibt</translation>
    </message>
    <message>
        <source>the file in the room is read-only</source>
        <translation>die Datei im Raum ist schreibgeschützt</translation>
    </message>
</context>
</TS>
