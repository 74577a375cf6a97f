#pragma once
// Scanning one paper document into a picture file for a sales document's attachments. The
// opener loads dlgScaner (by name through the window catalogue), puts the proposed base name
// into its text box txtNazwaPlik, shows it modally, reads its property "plik_skan" (the saved
// file's full path, empty when nothing was saved) and unloads it.
//
// The scan runs on a worker thread (platform/scan), with the dialog's other buttons disabled and
// the window alive meanwhile. "Anuluj", Esc and the close box stop it (SANE's cancel): the scan
// ends as cancelled (code -1, reported as a cancel always was) and leaves no file; the close box
// then closes the dialog, and a second press while the device has not stopped closes it at once,
// leaving the scan to end on its own. The acquired BMP becomes a GIF preview, and "Zapisz" keeps
// the scan as a JPEG (quality 70) or as the GIF itself. The scan is written under a hidden name of
// its own and takes the chosen name only when saved, in one step that never replaces a file
// (another workstation's scan may have taken the name meanwhile: the next free one is used). Its
// work files stay locked while the scan lives (platform/scan/workfiles.h); opening the dialog
// removes those of scans that no longer run, such as a killed program's. The scan folder is the
// documents folder, else TEMP, else the user's data folder. The chosen format is the program key's
// "Format skanu"; the chosen device its "Zrodlo skanu". "Skanuj" and "Źródło" never wait on the
// window thread: while a scan left running holds SANE they say the scanner is busy; "Źródło" lists
// on a worker.
//
// The naming rule lives apart from the window (namespace skan) so that it can be tested alone.

#include "platform/scan/scanner.h"

#include <QDialog>
#include <QPointer>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace vscan {
class ScanCancel;
struct ScanResult;
class WorkFiles;
} // namespace vscan

namespace skan {

// The base name the sales document editor proposes: "sp", the register key, "_", the document
// number, "_s" and the number of attachments plus one, every "/", "\" and "*" made "-".
// Register 3, number "12/05/2016", two attachments: "sp3_12-05-2016_s3".
QString proposedName(qint32 indrsp, const QString &numer, int attachments);

// What the name box may hold: a file name, never a path ("/" and "\" become "-", as in the
// proposed name), so a scan always lands in the scan folder.
QString safeName(const QString &name);

// The folder and base name joined (no extension).
QString basePath(const QString &folder, const QString &name);

// A base name is taken when its ".bmp", ".jpg" or ".gif" exists. A saved scan is a ".jpg" or a
// ".gif"; a ".bmp" alone is what an earlier scan left behind.
bool nameTaken(const QString &base);
bool savedScan(const QString &base);

struct Target {
    QString name; // the name to scan under
    bool replacesBmp = false; // its ".bmp" exists: ask before scanning over it
};
// The name a scan goes to: the name itself when it is free; else the name with "_#" and a number
// that draw gives (0 to 99), drawn again while the candidate is a saved scan, so that a saved scan
// is never overwritten. When every number from 0 to 99 is a saved scan, numbers from 100 up are
// tried in order.
Target chooseName(const QString &folder, const QString &name, const std::function<int()> &draw);

// The scan folder: the documents folder, else the TEMP variable, else the user's data folder
// (created when missing).
QString scanFolder(const QString &folderDokumenty);

// Puts the file work under folder/name + ext without ever replacing a file there: the name is
// taken in one step (a hard link, else a rename that refuses an existing target); when another
// scan got the name first, the next free name of chooseName is used. The file (a private work file
// until then) first gets the mode the user's umask gives a new file, whatever its format, so that
// the folder's other users open it. Answers the path placed (name receives the name used), or an
// empty path with the reason.
QString place(const QString &work, const QString &folder, QString &name, const QString &ext,
    const std::function<int()> &draw, QString *reason);

} // namespace skan

class dlgScaner : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString plik_skan READ plikSkan)

public:
    explicit dlgScaner(QWidget *parent = nullptr);
    ~dlgScaner() override;

    QString plikSkan() const { return plik_skan; }
    QString folder() const { return m_folder; }
    // The hidden base path the scan on show was written to (its ".bmp" and ".gif"); empty before a
    // scan.
    QString scanBase() const;
    // A scan is running on the worker thread.
    bool scanning() const { return m_worker != nullptr; }

    void cmdSkanuj_Click();
    void cmbZapisz_Click();
    void cmdAnuluj_Click();
    void cmdZrodlo_Click();

    // The random number (0 to 99) of a taken name; tests make it predictable.
    void setDraw(std::function<int()> draw) { m_draw = std::move(draw); }

    // Scans whose dialog closed before they stopped, and device listings given up by Przerwij,
    // still running.
    static int scansLeftRunning();

signals:
    // A scan ended (well or not) and the dialog is usable again.
    void scanFinished();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void SkanujDoPliku(std::shared_ptr<vscan::WorkFiles> work);
    void scanEnded(
        const vscan::ScanResult &result, bool previewOk, std::shared_ptr<vscan::WorkFiles> work);
    void setBusy(bool busy);
    void noDriver();
    void scannerBusy();
    // The device list of "Źródło", read on a worker while the window waits with the busy pointer
    // (a waiting window with "Przerwij" once it takes long); busy at once while a scan holds SANE.
    // nullopt: Przerwij, the listing left to end alone.
    std::optional<vscan::DeviceList> findDevices();
    // Anuluj, Esc or the close box during a scan: true when the scan is being stopped (the
    // dialog stays until it has); false when no scan runs or it was just given up.
    bool stopScan(bool close);
    void abandonScan();
    // Removes the work files of the scan on show.
    void dropScan();

    QString plik_skan;
    QString m_folder;
    std::shared_ptr<vscan::WorkFiles> m_work; // the work files of the scan on show
    QString m_name; // the name chosen for it
    bool m_replacesBmp = false; // the user agreed to replace a ".bmp" left under the chosen name
    std::function<int()> m_draw;
    std::shared_ptr<vscan::ScanCancel> m_cancel;
    QPointer<QThread> m_worker;
    bool m_stopping = false;
    bool m_closeAfterScan = false;

    QLabel *imgScan;
    QLabel *lblNazwaPlik;
    QLineEdit *txtNazwaPlik;
    QPushButton *cmdSkanuj;
    QGroupBox *fraFormat;
    QRadioButton *rbjpg;
    QRadioButton *rbGIF;
    QPushButton *cmbZapisz;
    QPushButton *cmdAnuluj;
    QPushButton *cmdZrodlo;
};

// Shown while a slow device listing runs: "Przerwij" stops waiting for it.
class dlgSzukanieSkanera : public QDialog {
    Q_OBJECT

public:
    explicit dlgSzukanieSkanera(QWidget *parent = nullptr);
};

// The device list of "Źródło": the devices SANE finds, the chosen one's name answered.
class dlgZrodloSkanu : public QDialog {
    Q_OBJECT

public:
    dlgZrodloSkanu(const QStringList &labels, const QStringList &names, const QString &current,
        QWidget *parent = nullptr);
    QString chosen() const;

private:
    QListWidget *lstZrodlo;
    QStringList m_names;
};
