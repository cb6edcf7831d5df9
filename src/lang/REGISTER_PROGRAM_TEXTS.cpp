// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/REGISTER_PROGRAM_TEXTS.h"

#include "lang/BuiltInTexts.h"

namespace {

// This program's texts, in the order of their registration. 1508 is followed by the
// target folder on screen; its final blank goes when the text is stored.
constexpr lang::BuiltInText kProgramTexts[] = {
    {1100, u"Auch die &Unterverzeichnisse sollen gelöscht werden"},
    {1150, u"Diskette"},
    {1151, u"Meine Dateien"},
    {1201, u"&Kopiere eine oder mehrere Dateien auf alle Schülerarbeitsplätze"},
    {1202, u"&Lösche alle Daten in den Arbeitsverzeichnissen der Schüler"},
    {1203, u"&Sammle Schülerarbeiten ein"},
    {1204, u"&Teile Schülerarbeiten aus"},
    {1206, u"&Alles auswählen"},
    {1207, u"N&ichts auswählen"},
    {1208, u"&Kopieren"},
    {1205, u"E&nde"},
    {1701, u"Name der Sicherungsdatei"},
    {1702, u"Welche Dateien wollen Sie einsammeln?\r(z.B. *.doc oder beispiel.pas)"},
    {1300, u"Shift + Click, um einen Block von Dateien auszuwählen"},
    {1301, u"Ctrl+Click, um einzelne Dateien auszuwählen"},
    {1400, u"Wollen Sie alle Daten in den Arbeitsverzeichnissen der Schüler löschen?"},
    {1401, u"Was wollen Sie tun?"},
    {1500, u"Kopierprogramm für Schülerdaten"},
    {1501, u"© 2026 TRELVIX-Entwickler · Freie Software (GNU GPL v3)"},
    {1502, u"Alle Schülerdaten wurden gelöscht"},
    {1503, u"Die ausgewählten Dateien wurden in die Schülerverzeichnisse kopiert."},
    {1504, u"Es wurden keine Dateien ausgewählt."},
    {1506, u"Dateimaske"},
    {1507, u"Die Dateien wurden eingesammelt"},
    {1508, u"Starten Sie WINZIP oder ein vergleichbares Programm und\rextrahieren Sie die gewünschten Dateien nach "},
    {1509, u"Aktion abgebrochen"},
    {1600, u"In dieser Version noch nicht verfügbar"},
    {1601, u"Fehler beim Kopieren"},
    {1602, u"Fehler beim Zugriff auf"},
    {1603, u"INI-Datei wurde nicht gefunden"},
    {1604, u"Die Verzeichnisse für die Schülerdaten wurden nicht gefunden"},
    {1605, u"Das Home-Verzeichnis wurde nicht gefunden"},
    {1606, u"WinZip nicht gefunden.\rDas Einsammeln der Dateien funktioniert daher nicht."},
    // Ends the message of a clearing that left files behind; their names follow.
    {1510, u"Nicht alle Schülerdaten konnten gelöscht werden:"},
    // The names a screen reader gives the copy dialog's directory list and file list.
    {1209, u"Verzeichnisse"},
    {1210, u"Dateien"},
    // The progress window of a long clearing or copying: the student folders done of all
    // (%1 and %2 stand for the numbers), and the one being worked on, whose name follows.
    {1520, u"Schülerverzeichnisse fertig: %1 von %2"},
    {1521, u"In Arbeit:"},
    {1522, u"Abgebrochen. Schülerverzeichnisse fertig: %1 von %2"},
    {1523, u"Die Arbeit wurde nach einem Fehler beendet:"},
    {1524, u"Abbrechen"},
    // Ends a copy run whose share would not let hidden files of failed copies go; their
    // names follow.
    {1530, u"Diese verborgenen Dateien fehlgeschlagener Kopien konnten nicht entfernt werden:"},
    // Ends a copy run in which copies failed: how many of how many (%1, %2), then the
    // student folders they failed in, each with the reason of its first failure.
    {1540, u"%1 von %2 Kopien sind fehlgeschlagen, in diesen Schülerverzeichnissen:"},
    // Ends a list of which only the first few are named: how many more there were (%1).
    {1541, u"und %1 weitere"},
    // Ends a copy run whose search for the student folders broke off; the room's folder
    // and the reason follow.
    {1542, u"Nicht alle Schülerverzeichnisse konnten gefunden werden:"},
    // Follows the first names of a clearing that left many behind: how many stayed (%1),
    // then the student folders they stayed in.
    {1543, u"%1 Einträge sind geblieben, in diesen Schülerverzeichnissen:"},
    // The reasons of a failure, in round brackets after what failed: access denied, disk
    // full, quota exceeded, file server gone, in use, a link not followed; a listing that
    // broke off and a status that could not be read are named before the reason.
    {1550, u"Zugriff verweigert"},
    {1551, u"Datenträger voll"},
    {1552, u"Speicherkontingent erschöpft"},
    {1553, u"Server nicht erreichbar"},
    {1554, u"in Gebrauch"},
    {1555, u"Verknüpfung wird nicht gefolgt"},
    {1556, u"Verzeichnisliste brach ab"},
    {1557, u"Eintrag nicht lesbar"},
    // The end of a collection whose archiver did not collect every file; and the question
    // before a clearing while the room is being collected (OK tries again).
    {1511, u"Die Dateien wurden nicht oder nicht alle eingesammelt. Was fehlt und warum, hat das Archivprogramm gemeldet."},
    {1512, u"Die Schülerdaten werden gerade eingesammelt und können erst danach gelöscht werden. Klicken Sie auf OK, sobald das Einsammeln beendet ist, oder auf Abbrechen, um nichts zu löschen."},
};

} // namespace

void REGISTER_PROGRAM_TEXTS()
{
    lang::registerBuiltInTexts(kProgramTexts);
}
