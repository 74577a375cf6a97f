#pragma once
// dlgBazaWlas, the properties of the open database: its name, file, size and free space, the
// programs whose structures it holds, its password and read-only archive mode, and the schedule
// of its compaction and copy in its shortlist entry; with buttons that compact, copy or rename it
// at once. The database is the one selected in the main window's database selector; its list
// entry gives the password and read-only flag in force. OK writes only the schedule values the user
// changed: a flag another program stored as "True", or an empty copy folder shown as the archive
// folder, stays as stored.

#include "forms_common/records.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace vui {
class KelClick;
class KelNumber;
} // namespace vui

namespace admin {
struct ScheduleNames;
} // namespace admin

// A flag of the shortlist entry counts as set only when it is exactly "1".
bool ScheduleFlagSet(const QString &value);
// A check box as the entry stores it: "1" ticked, "0" not.
QString ScheduleFlagText(const QCheckBox *box);
// Writes one value of the entry below key; a value that cannot be written is skipped.
void ScheduleValueSave(const QString &key, const QString &value, const QString &text);

// The controls of one scheduled operation (compaction or copy), as both the properties of the
// open database and the shortlist dialog show them.
struct ScheduleBoxes {
    QCheckBox *enabled;
    QCheckBox *confirm;
    QLineEdit *interval;
    QLineEdit *lastRun;
};
// Fills the controls from the entry below key in their order; a value that cannot be read throws
// and leaves the controls not yet read as they were.
void ScheduleBoxesRead(
    const QString &key, const admin::ScheduleNames &names, const ScheduleBoxes &boxes);
// The switch, the question and the interval as the controls show them, by value name (the last
// run is written by the operation only).
RecordFields ScheduleBoxesShown(const admin::ScheduleNames &names, const ScheduleBoxes &boxes);
// Writes the values below key, each on its own (ScheduleValueSave).
void ScheduleValuesSave(const QString &key, const RecordFields &values);
// The entry's copy folder, the program's archive folder where the entry names none (throws as
// reading does).
QString ScheduleCopyFolder(const QString &key);

class dlgBazaWlas : public QDialog {
    Q_OBJECT

public:
    explicit dlgBazaWlas(QWidget *parent = nullptr);

    // Free bytes of the volume holding path (64-bit); -1 when it cannot be told.
    static qint64 DyskWolny(const QString &path);

    QTabWidget *tabBazaWlas;
    // "&Ogólne"
    QLineEdit *txtNazwaBazy;
    QListWidget *lstProgramy;
    vui::KelNumber *txtRozBazy;
    vui::KelNumber *txtRozWolne;
    QLineEdit *txtSciezkaBazy;
    QPushButton *cmdZmienNazwe;
    // "&Zabezpieczenia"
    QCheckBox *cbTylkoOdczyt;
    QLabel *labHasloBrak;
    QLabel *labHasloJest;
    QPushButton *cmdHaslo;
    QLabel *labUwaga;
    QLabel *Label3;
    QLabel *Label4;
    // "&Kopia bazy"
    QCheckBox *cbKopia;
    QLineEdit *txtKopiadni;
    QCheckBox *cbKopiaPot;
    vui::KelClick *txtKopiaFolder;
    QCheckBox *cbKopiadzien;
    QLineEdit *txtKopiaData;
    QPushButton *cmdKopiuj;
    // "&Defragmentacja"
    QCheckBox *cbDefrag;
    QLineEdit *txtDefragDni;
    QCheckBox *cbDejragPot;
    QLineEdit *txtDefragData;
    QPushButton *cmbDefrag;

    QPushButton *cmbOk;
    QPushButton *cbAnuluj;

private:
    void Form_Load();
    void RozmiarOdczyt();
    void OdczytProgramy();
    void UstawieniaOdczyt();
    void UstawieniaZapis();
    void KopiaFolderWybierz();
    void HasloPrzyciskUstaw();
    void cmdHaslo_Click();
    void cbTylkoOdczyt_Click();
    bool TrybDostepuZmien();
    void cmbOk_Click();
    void maintenance(bool compaction);
    void cmdZmienNazwe_Click();
    QString entryKey() const;
    ScheduleBoxes defragBoxes() const;
    ScheduleBoxes copyBoxes() const;
    // The entry's schedule values as the controls show them.
    RecordFields ustawienia() const;

    bool m_loaded = false;
    bool m_readOnlyRequested = false;
    // The schedule values as shown after the read or the last save.
    ShownFields m_pokazane;
};
