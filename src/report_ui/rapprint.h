#pragma once
// The print dialog: every print-out of the program runs through it. The report call fills it
// (masks, arguments, template list, parameter grid, set buttons); here the user picks the
// printer, the template, the copies and the parameters and prints, previews, exports or mails
// the report. One print run (RepPrint) builds the report from the template's record source,
// design, style and fields and sends it to the printer, the preview or a file.

#include "platform/report/pagemodel.h"
#include "platform/ui/protocols.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QMenu;
class QAction;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace report {
class Report;
struct ExportOptions;
}
namespace vui {
class KelUpDown;
}

class rapPrint : public QDialog, public vui::ReportPrintDialog {
    Q_OBJECT

public:
    explicit rapPrint(QWidget *parent = nullptr);
    ~rapPrint() override;

    // ---- the report print dialog protocol
    vui::KelList *lstSzablon() override { return m_lstSzablon; }
    vui::KelParam *parParam() override { return m_parParam; }
    QAbstractButton *toolRap(int button) override;
    void setParamsTabVisible(bool visible) override;
    bool paramsTabVisible() const override;
    void setCommandsEnabled(bool enabled) override;
    bool commandsEnabled() const override { return m_commands; }
    void UstawPrintSzablony(const QString &opcja) override;
    bool RepPrint(const QString &opcja, const QString &szablon, bool &powtorz, bool bezLogo,
        int liczbaKopii, bool sortuj, int odStrony, int doStrony) override;

    // ---- picker callbacks: the chosen record into the grid's current row
    void WpiszSWKON(dao::Recordset &rst) override;
    void WpiszSWPRO(dao::Recordset &rst) override;
    void WpiszSWBIO(dao::Recordset &rst);

    // Exports the chosen template to PDF and hands it to the mail road.
    void WyslijPDF();
    // The options an export run gives the engine, copied from the export record: every field as
    // it stands, except the HTML ones outside the HTML formats (the separated pages only for 24
    // and 25).
    static report::ExportOptions UstawOpcjeEksportu(const report::ExportOptions &options);
    // The printer of the next "Drukuj" run in place of the current one (the preview's print
    // dialog chooses it); empty: the current printer.
    void setRunPrinter(const QString &name) { m_runPrinter = name; }
    // The PDF file of the next "Drukuj" runs on the PDF printer (the preview's print dialog
    // chose it); empty: the runs ask for it.
    void setRunFile(const QString &path)
    {
        m_pdfFile = path;
        m_pdfJobs = 0;
        m_pdfPlanned = 1;
        m_pdfStopped = false;
        m_pdfReplace.clear();
    }

    // The design loaded by the last run and its pages (the preview shows them).
    std::unique_ptr<report::Report> objReport;
    std::shared_ptr<const report::PageModel> pages() const { return m_pages; }

    QLabel *labDrukarka;
    QComboBox *cmbPrinter;
    // Shown when the printer system has no printer: only the PDF printer is there.
    QLabel *labBrakDrukarki;
    QPushButton *cmdUstaw;
    QToolButton *cmdUstawMenu;
    QTabWidget *tabPrint;
    QProgressBar *barDruk;
    QLabel *labKopie;
    vui::KelUpDown *upLiczbaKopi;
    QPushButton *cmdWyslij;
    QPushButton *cmdExport;
    QPushButton *cmdPodglad;
    QPushButton *cmdDrukuj;
    QPushButton *cmdAnuluj;
    QMenu *mnuUstaw;
    QAction *mnuUstawDruk;
    QAction *mnuUstawMarg;
    QAction *mnuUstawStyl;
    QAction *mnuUstawIdent;
    QAction *mnuUstawPamietaj;

    // The commands, public as the buttons and menu items run them.
    void cmdDrukuj_Click();
    void cmdPodglad_Click();
    void cmdExport_Click();
    void UstawDrukarke();
    void UstawMarginesy();
    void StylRaportu();
    void Identyfikatory();
    void ZapamietajUstawienia();

protected:
    void done(int result) override;
    void showEvent(QShowEvent *event) override;

private:
    void load();
    void printerChosen();
    // Shows the current printer in the list without raising a choice.
    void showCurrentPrinter();
    void popupUstaw(const QPoint &globalPos);
    void setProgress(int value);
    void unloadReport();
    void closing();
    QString caption() const { return windowTitle(); }
    QString szablon() const;
    // The file of a run on the PDF printer: asked once (".pdf" added to a name without it),
    // numbered for each further run of a batch; existing files, the first one as completed
    // included, are replaced only after one question for the batch, and a database never. Empty
    // when the user cancelled or refused: the batch ends there (m_pdfStopped).
    QString pdfFileForRun();
    // True, after telling the user why, when the file is a database (or a database's side file)
    // that a print-out must not replace.
    bool refusedAsDatabase(const QString &file);

    vui::KelList *m_lstSzablon;
    vui::KelParam *m_parParam;
    QToolButton *m_toolRap[3];
    QButtonGroup *m_toolGroup;
    std::shared_ptr<const report::PageModel> m_pages;
    QString m_savedPrinter;
    QString m_runPrinter;
    QString m_pdfFile;
    int m_pdfJobs = 0;
    int m_pdfPlanned = 1; // the runs the batch is to make
    bool m_pdfStopped = false;
    QStringList m_pdfReplace; // existing files of the batch the user agreed to replace
    bool m_loading = false;
    bool m_hasPrinters = false;
    bool m_commands = false;
    bool m_closed = false;
    bool m_mainDisabled = false;
    QList<QPointer<QWidget>> m_disabledMain;
};
