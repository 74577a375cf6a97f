#include "report_ui/rapprint.h"

#include "core/basepar.h"
#include "core/connection.h"
#include "core/errorreport.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "forms_common/records.h"
#include "main_window/windowcatalog.h"
#include "platform/mail/mail.h"
#include "platform/mail/outlook.h"
#include "platform/report/export.h"
#include "platform/report/printers.h"
#include "platform/report/report.h"
#include "platform/ui/cursor.h"
#include "platform/ui/host.h"
#include "platform/ui/kellist.h"
#include "platform/ui/keldate.h"
#include "platform/ui/kelparam.h"
#include "platform/ui/kelupdown.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/windows.h"
#include "report_ui/exportoptions.h"
#include "report_ui/printrun.h"
#include "report_ui/rapexport.h"
#include "report_ui/rapview.h"
#include "reports/batch.h"
#include "reports/catalogue.h"
#include "reports/designs.h"
#include "reports/fields.h"
#include "reports/identifiers.h"
#include "reports/params.h"
#include "reports/queries.h"
#include "reports/reportcall.h"
#include "reports/sources.h"
#include "reports/style.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kDokument = QStringLiteral("Dokument");
const QString kRaport = QStringLiteral("Raport");

// Twips to pixels at the screen's 96 dots per inch.
int px(int twips)
{
    return twips * 96 / 1440;
}

// Disables the window's own controls but not the windows it owns: a disabled owner would disable
// its satellites with it. Answers the controls disabled, for enabling them again.
QList<QPointer<QWidget>> disableContents(QWidget *window)
{
    QList<QPointer<QWidget>> off;
    if (!window)
        return off;
    for (QWidget *c : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!c->isWindow() && c->isEnabled()) {
            c->setEnabled(false);
            off << c;
        }
    }
    return off;
}

void enableAgain(QList<QPointer<QWidget>> &off)
{
    for (const QPointer<QWidget> &c : off)
        if (c)
            c->setEnabled(true);
    off.clear();
}

QWidget *mainWindow()
{
    vui::MainWindowHost *h = vui::host();
    return h ? h->window() : nullptr;
}

// A satellite registered by name, shown modally over the dialog; nothing when unregistered.
void showSatellite(const QString &name, QWidget *owner)
{
    const WindowFactory factory = WindowCatalogFactory(name);
    if (!factory)
        return;
    QWidget *w = factory();
    auto *dialog = qobject_cast<QDialog *>(w);
    if (!dialog) {
        delete w;
        return;
    }
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(name);
    vui::showModal(dialog, owner);
    vui::unloadWindow(dialog);
}

} // namespace

rapPrint::rapPrint(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("rapPrint"));
    setWindowTitle(QStringLiteral("Drukuj..."));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint)
        & ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint));
    setFixedSize(px(7320), px(5145));

    labDrukarka = new QLabel(QStringLiteral("Drukarka"), this);
    labDrukarka->setObjectName(QStringLiteral("labDrukarka"));
    cmbPrinter = new QComboBox(this);
    cmbPrinter->setObjectName(QStringLiteral("cmbPrinter"));
    labDrukarka->setBuddy(cmbPrinter);
    labBrakDrukarki = new QLabel(QStringLiteral("W systemie nie ma drukarki: raport można obejrzeć "
                                                "(Podgląd) albo zapisać do pliku PDF (Drukuj)."),
        this);
    labBrakDrukarki->setObjectName(QStringLiteral("labBrakDrukarki"));
    labBrakDrukarki->setWordWrap(true);
    labBrakDrukarki->hide();
    cmdUstaw = new QPushButton(QStringLiteral("&Ustaw"), this);
    cmdUstaw->setObjectName(QStringLiteral("cmdUstaw"));
    cmdUstaw->setAutoDefault(false);
    cmdUstawMenu = new QToolButton(this);
    cmdUstawMenu->setObjectName(QStringLiteral("cmdUstawMenu"));
    cmdUstawMenu->setArrowType(Qt::DownArrow);

    tabPrint = new QTabWidget(this);
    tabPrint->setObjectName(QStringLiteral("tabPrint"));
    auto *szablon = new QWidget;
    auto *toolRapBar = new QWidget(szablon);
    toolRapBar->setObjectName(QStringLiteral("toolRap"));
    auto *toolLayout = new QHBoxLayout(toolRapBar);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    m_toolGroup = new QButtonGroup(this);
    m_toolGroup->setExclusive(true);
    const char *tips[3]
        = { "Szablony dokumentów", "Szablony raportów", "Szablony wydruków z kartoteki" };
    const QStyle::StandardPixmap icons[3]
        = { QStyle::SP_FileIcon, QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogListView };
    for (int i = 0; i < 3; ++i) {
        auto *b = new QToolButton(toolRapBar);
        b->setObjectName(QStringLiteral("toolRap%1").arg(i + 1));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setIcon(style()->standardIcon(icons[i]));
        b->setToolTip(QString::fromUtf8(tips[i]));
        b->setProperty("Tag", i == 0 ? kDokument : kRaport);
        m_toolGroup->addButton(b, i + 1);
        toolLayout->addWidget(b);
        m_toolRap[i] = b;
    }
    toolLayout->addStretch();
    m_toolRap[0]->setChecked(true);
    m_toolRap[2]->setVisible(false);
    m_lstSzablon = new vui::KelList(szablon);
    m_lstSzablon->setObjectName(QStringLiteral("lstSzablon"));
    m_lstSzablon->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *szablonLayout = new QVBoxLayout(szablon);
    szablonLayout->addWidget(toolRapBar);
    szablonLayout->addWidget(m_lstSzablon);
    tabPrint->addTab(szablon, QStringLiteral("Szablon"));
    m_parParam = new vui::KelParam;
    m_parParam->setObjectName(QStringLiteral("parParam"));
    tabPrint->addTab(m_parParam, QStringLiteral("Parametry"));

    barDruk = new QProgressBar(this);
    barDruk->setObjectName(QStringLiteral("barDruk"));
    barDruk->setRange(0, 100);
    barDruk->setValue(0);
    barDruk->setTextVisible(false);
    labKopie = new QLabel(QStringLiteral("Liczba kopii"), this);
    labKopie->setObjectName(QStringLiteral("labKopie"));
    upLiczbaKopi = new vui::KelUpDown(this);
    upLiczbaKopi->setObjectName(QStringLiteral("upLiczbaKopi"));
    upLiczbaKopi->setLimits(1, 100);
    upLiczbaKopi->setMaxLength(3);
    upLiczbaKopi->setValue(1);
    labKopie->setBuddy(upLiczbaKopi);

    auto button = [this](const QString &name, const QString &text, const QString &tip = QString()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        if (!tip.isEmpty())
            b->setToolTip(tip);
        return b;
    };
    cmdWyslij = button(QStringLiteral("cmdWyslij"), QStringLiteral("&Wyślij"),
        QStringLiteral("Wyślij jako załącznik PDF"));
    cmdExport = button(QStringLiteral("cmdExport"), QStringLiteral("..."),
        QStringLiteral("Zapisz do pliku, wyślij..."));
    cmdPodglad = button(QStringLiteral("cmdPodglad"), QStringLiteral("P&odgląd"));
    cmdDrukuj = button(QStringLiteral("cmdDrukuj"), QStringLiteral("Drukuj"));
    cmdDrukuj->setDefault(true);
    cmdAnuluj = button(QStringLiteral("cmdAnuluj"), QStringLiteral("Anuluj"));

    mnuUstaw = new QMenu(QStringLiteral("Ustaw"), this);
    mnuUstaw->setObjectName(QStringLiteral("mnuUstaw"));
    auto item = [this](const QString &name, const QString &text) {
        QAction *a = mnuUstaw->addAction(text);
        a->setObjectName(name);
        return a;
    };
    mnuUstawDruk = item(QStringLiteral("mnuUstawDruk"), QStringLiteral("Ustaw drukarkę..."));
    mnuUstawMarg = item(QStringLiteral("mnuUstawMarg"), QStringLiteral("Ustaw marginesy..."));
    mnuUstawStyl = item(QStringLiteral("mnuUstawStyl"), QStringLiteral("Styl raportu..."));
    mnuUstaw->addSeparator();
    mnuUstawIdent
        = item(QStringLiteral("mnuUstawIdent"), QStringLiteral("Identyfikatory raportów..."));
    mnuUstaw->addSeparator();
    mnuUstawPamietaj
        = item(QStringLiteral("mnuUstawPamietaj"), QStringLiteral("Zapamiętaj ustawienia"));

    auto *top = new QHBoxLayout;
    top->addWidget(labDrukarka);
    top->addWidget(cmbPrinter, 1);
    top->addWidget(cmdUstaw);
    top->addWidget(cmdUstawMenu);
    auto *copies = new QHBoxLayout;
    copies->addWidget(barDruk, 1);
    copies->addWidget(labKopie);
    copies->addWidget(upLiczbaKopi);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : { cmdWyslij, cmdExport })
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton *b : { cmdPodglad, cmdDrukuj, cmdAnuluj })
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(labBrakDrukarki);
    layout->addWidget(tabPrint, 1);
    layout->addLayout(copies);
    layout->addLayout(buttons);

    connect(cmbPrinter, &QComboBox::currentIndexChanged, this, [this] { printerChosen(); });
    connect(cmdUstaw, &QPushButton::clicked, this, [this] { UstawDrukarke(); });
    connect(cmdUstawMenu, &QToolButton::clicked, this,
        [this] { popupUstaw(cmdUstawMenu->mapToGlobal(QPoint(0, cmdUstawMenu->height()))); });
    connect(m_lstSzablon, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &p) { popupUstaw(m_lstSzablon->mapToGlobal(p)); });
    connect(m_parParam, &vui::KelParam::rightClicked, this,
        [this](int, const QPoint &globalPos) { popupUstaw(globalPos); });
    connect(m_parParam, &vui::KelParam::browse, this,
        [this](const QString &label) { RepParamPick(this, MasSzab, label); });
    for (int i = 0; i < 3; ++i) {
        QToolButton *b = m_toolRap[i];
        connect(b, &QToolButton::clicked, this, [this, b] {
            try {
                UstawPrintSzablony(b->property("Tag").toString());
            } catch (const std::exception &) {
                // a failed switch leaves the dialog as it is
            }
        });
    }
    connect(cmdWyslij, &QPushButton::clicked, this, [this] { WyslijPDF(); });
    connect(cmdExport, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
    connect(cmdPodglad, &QPushButton::clicked, this, [this] { cmdPodglad_Click(); });
    connect(cmdDrukuj, &QPushButton::clicked, this, [this] { cmdDrukuj_Click(); });
    connect(cmdAnuluj, &QPushButton::clicked, this, [this] { reject(); });
    connect(mnuUstawDruk, &QAction::triggered, this, [this] { UstawDrukarke(); });
    connect(mnuUstawMarg, &QAction::triggered, this, [this] { UstawMarginesy(); });
    connect(mnuUstawStyl, &QAction::triggered, this, [this] { StylRaportu(); });
    connect(mnuUstawIdent, &QAction::triggered, this, [this] { Identyfikatory(); });
    connect(mnuUstawPamietaj, &QAction::triggered, this, [this] { ZapamietajUstawienia(); });

    load();
}

rapPrint::~rapPrint()
{
    closing();
}

void rapPrint::load()
{
    Trapped(
        windowTitle() + QStringLiteral(":Load"),
        [&] {
            vui::BusyCursor busy;
            m_loading = true;
            m_savedPrinter = report::programPrinterName();
            // the PDF printer is always there: a preview and a PDF file need no printer queue
            const QStringList names = report::printerList();
            m_hasPrinters = !names.isEmpty();
            labBrakDrukarki->setVisible(!report::hasSystemPrinter());
            if (m_hasPrinters) {
                cmbPrinter->addItems(names);
                showCurrentPrinter();
            }
            m_loading = false;
            setCommandsEnabled(false);
            m_parParam->setDatabase(BaseDatabase);
            RepParams().assign(1, RepParam());
        },
        QString());
    m_loading = false;
}

void rapPrint::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_mainDisabled && !m_closed) {
        m_mainDisabled = true;
        m_disabledMain = disableContents(mainWindow());
    }
}

QAbstractButton *rapPrint::toolRap(int button)
{
    return button >= 1 && button <= 3 ? m_toolRap[button - 1] : nullptr;
}

void rapPrint::setParamsTabVisible(bool visible)
{
    tabPrint->setTabVisible(1, visible);
}

bool rapPrint::paramsTabVisible() const
{
    return tabPrint->isTabVisible(1);
}

void rapPrint::setCommandsEnabled(bool enabled)
{
    m_commands = enabled;
    // the set's list is complete when its commands are set up: without a remembered template the
    // first one is chosen, so that every command has a template to run
    if (enabled && !m_lstSzablon->hasCurrent() && m_lstSzablon->entryCount() > 0)
        m_lstSzablon->setListIndex(0);
    // without any printer (not even the PDF printer) nothing can be printed, previewed or
    // exported; mail still works
    for (QPushButton *b : { cmdDrukuj, cmdPodglad, cmdExport })
        b->setEnabled(enabled && m_hasPrinters);
    mnuUstawIdent->setEnabled(enabled);
}

void rapPrint::UstawPrintSzablony(const QString &opcja)
{
    vui::BusyCursor busy;
    RepSwitchSet(*this, opcja);
}

QString rapPrint::szablon() const
{
    return m_lstSzablon->Value().toString();
}

void rapPrint::showCurrentPrinter()
{
    const bool was = m_loading;
    m_loading = true;
    const int i = cmbPrinter->findText(report::currentPrinterName());
    if (i >= 0)
        cmbPrinter->setCurrentIndex(i);
    m_loading = was;
}

void rapPrint::printerChosen()
{
    if (m_loading || !m_hasPrinters)
        return;
    vui::BusyCursor busy;
    const QString name = cmbPrinter->currentText();
    if (report::printerList().contains(name))
        report::setProgramPrinterName(name);
}

void rapPrint::UstawDrukarke()
{
    try {
        QPrinter printer;
        report::showInPrinterDialog(printer, report::currentPrinterName());
        if (vui::prompts().printer(printer, this)) {
            const QString chosen = report::chosenInPrinterDialog(printer);
            if (!chosen.isEmpty())
                report::setProgramPrinterName(chosen);
        }
        // only this program's printer changes; the list follows it
        showCurrentPrinter();
    } catch (const std::exception &) {
        // the printer set-up ignores its failures
    }
}

void rapPrint::popupUstaw(const QPoint &globalPos)
{
    mnuUstaw->popup(globalPos);
}

void rapPrint::UstawMarginesy()
{
    try {
        vui::BusyCursor busy;
        showSatellite(QStringLiteral("rapParMargin"), this);
    } catch (const std::exception &) {
        // failures of the margins editor's opening are ignored
    }
    // the margins editor may have chosen another printer: show the one output goes to
    showCurrentPrinter();
}

void rapPrint::StylRaportu()
{
    vui::BusyCursor busy;
    showSatellite(QStringLiteral("rapParStyl"), this);
}

void rapPrint::Identyfikatory()
{
    try {
        rapIdent ident(this);
        ident.setObjectName(QStringLiteral("rapIdent"));
        {
            vui::BusyCursor busy;
            const int selected = m_lstSzablon->listIndex();
            for (int i = 0; i < m_lstSzablon->entryCount(); ++i) {
                m_lstSzablon->setListIndex(i);
                const vui::KelEntry e = m_lstSzablon->entry(i);
                QString title = e.text;
                title.remove(QLatin1Char('\t'));
                const QString paper = RepTemplatePapers().value(i);
                if (!paper.isEmpty())
                    title.remove(paper);
                ident.OdczytIdent(title, e.value.toString());
            }
            m_lstSzablon->setListIndex(selected);
        }
        vui::showModal(&ident, this);
    } catch (const std::exception &) {
        // the identifiers window ignores its failures
    }
}

void rapPrint::ZapamietajUstawienia()
{
    const vui::Answer a = vui::msgBox(
        QStringLiteral("Wybrany szablon oraz ustawione parametry zostaną zapamiętane jako "
                       "ustawienia początkowe okna. Zapamiętać ustawienia?"),
        vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No, QString(), this);
    if (a != vui::Answer::Yes)
        return;
    RepReportKeySave(caption(), QStringLiteral("Szablon"), szablon());
    QString opcja;
    if (!m_toolRap[2]->isHidden() && m_toolRap[2]->isChecked())
        opcja = QStringLiteral("Kartoteka");
    else if (!m_toolRap[1]->isHidden() && m_toolRap[1]->isChecked())
        opcja = kRaport;
    RepReportKeySave(caption(), QStringLiteral("Opcja"), opcja);
    RepParamRemember(caption(), *m_parParam);
}

void rapPrint::WpiszSWKON(dao::Recordset &rst)
{
    vui::BusyCursor busy;
    Trapped(caption() + QStringLiteral(":WpiszSWKON"), [&] {
        m_parParam->setValue(rst.value(QStringLiteral("Indkon")),
            RstToText(rst, QStringLiteral("Symbol")).toString());
    });
}

void rapPrint::WpiszSWPRO(dao::Recordset &rst)
{
    vui::BusyCursor busy;
    Trapped(caption() + QStringLiteral(":WpiszSWPRO"), [&] {
        m_parParam->setValue(rst.value(QStringLiteral("Indpro")),
            RstToText(rst, QStringLiteral("Symbol")).toString());
    });
}

void rapPrint::WpiszSWBIO(dao::Recordset &rst)
{
    vui::BusyCursor busy;
    Trapped(caption() + QStringLiteral(":WpiszSWBIO"), [&] {
        m_parParam->setValue(rst.value(QStringLiteral("Indbio")),
            RstToText(rst, QStringLiteral("Nazwisko")).toString());
    });
}

void rapPrint::setProgress(int value)
{
    barDruk->setValue(value);
}

void rapPrint::unloadReport()
{
    objReport.reset();
    m_pages.reset();
}

bool rapPrint::RepPrint(const QString &opcja, const QString &szablon, bool &powtorz, bool bezLogo,
    int liczbaKopii, bool sortuj, int odStrony, int doStrony)
{
    std::optional<vui::BusyCursor> busy(std::in_place);
    try {
        setProgress(1);
        if (RapStyl().RapStandard.isEmpty())
            RepStyleRead(RapStyl());
        setProgress(5);
        QStringList header;
        QString description;
        RepSource source;
        dao::Recordset rst;
        RepFieldsData fields;
        {
            // registers hidden from the user stay out of the report, "... (wszystkie)" included
            // (built before the read: it may write a default of the user's lists)
            std::optional<RepVisibleRegisters> visible(std::in_place);
            // One state of the file for the whole print-out: the złoty figures the source
            // writes for the documents in a foreign currency, the query that joins them, and
            // every value the fields take (the VAT table, the amount in words, the note's
            // month). A document another station saves in between would otherwise have no
            // figures, or print its lines of one save beside its totals of the next. The
            // messages of the build and of the fields wait until the read has ended, on every
            // path.
            RepRead read(BaseDatabase);
            source = RepRecordSource(*this, szablon, header, description, true);
            description = visible->description(description);
            if (!source.refused && !source.sql.isEmpty()) {
                setProgress(10);
                RepBetweenReads();
                rst = BaseDatabase.openRecordset(source.sql, source.params);
                const std::optional<QList<qint32>> hidden = visible->hidden();
                visible.reset(); // the fields read "Rejestr" as the user chose it
                if (!rst.eof())
                    fields = RepFieldsRead(*this, szablon, hidden);
            }
        }
        RepAfterRead();
        Naglowki = header;
        OpisFiltra = description;
        if (source.refused) {
            busy.reset();
            setProgress(0);
            RepSourceTell(source);
            return false;
        }
        if (source.sql.isEmpty()) {
            busy.reset();
            setProgress(0);
            vui::msgBox(QStringLiteral("Nieokreślona komenda SQL raportu dla szablonu: ") + szablon,
                vui::Buttons::Ok, vui::Icon::Information, vui::Answer::NoAnswer, QString(), this);
            return false;
        }
        if (rst.eof()) {
            rst.close();
            busy.reset();
            setProgress(0);
            vui::msgBox(QStringLiteral("Brak danych  - nie można utworzyć raportu."),
                vui::Buttons::Ok, vui::Icon::Information, vui::Answer::NoAnswer,
                QStringLiteral("Błąd tworzenia raportu"), this);
            return false;
        }
        setProgress(20);
        const QString identifier = BaseParRead(BaseDatabase, szablon, QString());
        setProgress(30);
        unloadReport();
        objReport = RepObject(szablon);
        if (!objReport) {
            rst.close();
            busy.reset();
            vui::msgBox(QStringLiteral("Szablon raportu nie został załadowany. Operacja wydruku "
                                       "zostanie przerwana."),
                vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer, QString(), this);
            return false;
        }
        setProgress(50);
        setProgress(55);
        objReport->setData(rst);
        rst.close();
        for (report::Group &g : objReport->design().groups)
            g.sourceOrder = source.sorted;
        setProgress(60);
        const int entry = m_lstSzablon->listIndex();
        RepSetStyle(*objReport, RapStyl(), header, description, RepTemplateTitles().value(entry),
            RepTemplatePapers().value(entry), identifier, bezLogo, m_runPrinter);
        setProgress(80);
        if (!RepSetFields(*this, *objReport, szablon, opcja, powtorz, fields)) {
            // the filler told the user what is missing
            setProgress(0);
            unloadReport();
            return false;
        }
        setProgress(100);
        m_pages = objReport->layout();

        if (opcja == QLatin1String("Podglad")) {
            rapView view(this);
            view.oknoParent = this;
            view.setModel(m_pages);
            setProgress(0);
            view.CRView->setZoom(100);
            QApplication::processEvents();
            busy.reset();
            vui::showModal(&view, this);
        } else if (opcja == QLatin1String("Drukuj")) {
            setProgress(0);
            report::PrintOptions o;
            o.printerName = m_runPrinter;
            const QString target
                = m_runPrinter.isEmpty() ? report::currentPrinterName() : m_runPrinter;
            if (target == report::pdfPrinterName()) {
                busy.reset();
                o.outputFile = pdfFileForRun();
                if (o.outputFile.isEmpty())
                    return false;
                busy.emplace();
            }
            o.copies = liczbaKopii > 0 ? liczbaKopii : upLiczbaKopi->Value();
            o.collate = sortuj;
            if (odStrony > 0) {
                o.fromPage = odStrony;
                o.toPage = doStrony;
            }
            try {
                report::printJob(*m_pages, o);
            } catch (const std::exception &) {
                // A file of the batch that cannot be written (its folder gone, the disk full):
                // the next ones would fail alike, so the batch ends with this one report.
                if (!o.outputFile.isEmpty())
                    m_pdfStopped = true;
                throw;
            }
        } else if (opcja == QLatin1String("Export")) {
            setProgress(0);
            report::ExportOptions o = UstawOpcjeEksportu(ExportOptions);
            o.DestinationType = 1;
            report::exportReport(*m_pages, o);
        }
        return true;
    } catch (const std::exception &e) {
        busy.reset();
        setProgress(0);
        unloadReport();
        ErrorSetFrom(e);
        ErrorReport(QStringLiteral("RepPrint:") + opcja);
        return false;
    }
}

report::ExportOptions rapPrint::UstawOpcjeEksportu(const report::ExportOptions &options)
{
    report::ExportOptions o = options;
    const int f = o.FormatType;
    const bool html
        = f == report::fmt::Html32 || f == report::fmt::Html32Extended || f == report::fmt::Dhtml;
    if (!html) {
        o.HTMLFileName.clear();
        o.HTMLHasPageNavigator = false;
    }
    if (f != report::fmt::Html32 && f != report::fmt::Html32Extended)
        o.HTMLEnableSeparatedPages = false;
    return o;
}

QString rapPrint::pdfFileForRun()
{
    if (m_pdfStopped)
        return QString();
    const auto stop = [this] {
        m_pdfStopped = true;
        return QString();
    };
    const auto replaceAllowed = [this](const QStringList &files) {
        return vui::msgBox(RepPdfReplaceText(files), vui::Buttons::YesNo, vui::Icon::Question,
                   vui::Answer::No, QString(), this)
            == vui::Answer::Yes;
    };
    if (m_pdfFile.isEmpty()) {
        vui::FileRequest request;
        request.mode = vui::FileMode::Save;
        request.title = QStringLiteral("Zapisz wydruk jako plik PDF");
        request.initialDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        request.fileName = RepMailPdfName(m_toolRap[0]->isChecked());
        request.filters = { { QStringLiteral("Pliki PDF"), QStringLiteral("*.pdf") } };
        // The dialog would ask about the name as typed, before ".pdf" completes it: the run asks
        // about the files it writes itself.
        request.confirmOverwrite = false;
        m_pdfFile = vui::prompts().file(request, this).value_or(QString());
        m_pdfJobs = 0;
        if (m_pdfFile.isEmpty())
            return stop();
        if (!m_pdfFile.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            m_pdfFile += QStringLiteral(".pdf");
        // A database is never replaced by a print-out: the run stops, the file untouched, before
        // a question whose Yes would replace it.
        if (refusedAsDatabase(m_pdfFile))
            return stop();
        // every file of the batch that would replace one there, the first included: one
        // question for all
        const QStringList existing = RepPdfExistingJobFiles(m_pdfFile, m_pdfPlanned);
        if (!existing.isEmpty() && !replaceAllowed(existing))
            return stop();
        m_pdfReplace = existing;
    }
    ++m_pdfJobs;
    const QString file = RepPdfJobFile(m_pdfFile, m_pdfJobs);
    if (refusedAsDatabase(file))
        return stop();
    // a numbered file the question did not name is asked about on its own
    if (m_pdfJobs > 1 && QFileInfo::exists(file) && !m_pdfReplace.contains(file)) {
        if (!replaceAllowed({ file }))
            return stop();
        m_pdfReplace << file;
    }
    return file;
}

bool rapPrint::refusedAsDatabase(const QString &file)
{
    const QString why = ExpDatabaseTargetText(file);
    if (why.isEmpty())
        return false;
    vui::msgBox(
        why, vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer, QString(), this);
    return true;
}

void rapPrint::cmdDrukuj_Click()
{
    // A parameter date that does not exist stops the run before anything is printed.
    if (!vui::KelDate::checkAll(m_parParam))
        return;
    setRunFile(QString());
    QList<QPointer<QWidget>> off = disableContents(this);
    Trapped(QString(), [&] {
        RepParamRead(*m_parParam);
        const int n = RepDocRange(*this, QStringLiteral("drukuj"));
        const QString chosen = szablon();
        m_pdfPlanned
            = n * (RepIsDocumentMask(MasSzab) ? RepCopyRuns(RepParamValue(3).toString()) : 1);
        RepBatchRuns(
            n, [&](int i) { return RepDocSelect(*this, i); },
            [&](bool &powtorz) {
                return RepPrint(QStringLiteral("Drukuj"), chosen, powtorz, false, 0, false, 0, 0);
            },
            [this] { return m_pdfStopped; });
    });
    enableAgain(off);
    reject();
}

void rapPrint::cmdPodglad_Click()
{
    // A parameter date that does not exist stops the run before anything is printed.
    if (!vui::KelDate::checkAll(m_parParam))
        return;
    QList<QPointer<QWidget>> off = disableContents(this);
    Trapped(QString(), [&] {
        RepParamRead(*m_parParam);
        if (RepDocRange(*this, QStringLiteral("podglad")) <= 0)
            return;
        bool powtorz = false;
        RepPrint(QStringLiteral("Podglad"), szablon(), powtorz, false, 0, false, 0, 0);
    });
    enableAgain(off);
}

void rapPrint::cmdExport_Click()
{
    if (!vui::KelDate::checkAll(m_parParam))
        return;
    vui::BusyCursor busy;
    Trapped(QString(), [&] {
        RepParamRead(*m_parParam);
        const WindowFactory factory = WindowCatalogFactory(QStringLiteral("rapExport"));
        if (!factory)
            return;
        QWidget *w = factory();
        auto *dialog = qobject_cast<QDialog *>(w);
        if (!dialog) {
            delete w;
            return;
        }
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("rapExport"));
        if (auto *exp = qobject_cast<rapExport *>(dialog)) {
            exp->setPrintDialog(this);
            exp->ExpUstawEmail(RepMailTable(), RepMailKey());
        }
        vui::showModal(dialog, this);
        vui::unloadWindow(dialog);
    });
}

void rapPrint::WyslijPDF()
{
    if (!vui::KelDate::checkAll(m_parParam))
        return;
    QString path;
    try {
        std::optional<vui::BusyCursor> busy(std::in_place);
        // each send its own file: a message still open keeps the attachment it was given
        const QString folder = RepMailSendFolder();
        path = QDir(folder).filePath(RepMailPdfName(m_toolRap[0]->isChecked()));
        // the PDF is the report the grid shows, not the one of the last run
        RepParamRead(*m_parParam);
        ExportOptions.FormatType = report::fmt::Pdf;
        ExportOptions.PDFExportAllPages = true;
        ExportOptions.PDFFirstPageNumber = 1;
        ExportOptions.PDFLastPageNumber = 1;
        ExportOptions.DestinationType = 1;
        ExportOptions.DiskFileName = path;
        bool powtorz = false;
        if (!RepPrint(QStringLiteral("Export"), szablon(), powtorz, false, 0, false, 0, 0)) {
            // nothing was written, nothing is mailed: the send's folder goes
            QDir(folder).removeRecursively();
            return;
        }
        RepMailPdf(RegSettings().OpcjaBezMAPI, path);
    } catch (const vmail::MailError &e) {
        // No mail program is no fault of the program: its cause is said, no error report; and
        // where the PDF lies, so that the user can send it another way.
        vui::msgBox(e.description() + QStringLiteral("\r\n") + vmail::attachmentsKeptText({ path }),
            vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer, QString(), this);
    } catch (const std::exception &e) {
        ErrorSetFrom(e);
        ErrorReport(QStringLiteral("WyslijPDF"));
    }
}

void rapPrint::done(int result)
{
    QDialog::done(result);
    if (m_closed)
        return;
    closing();
    vui::unloadWindow(this);
}

void rapPrint::closing()
{
    if (m_closed)
        return;
    m_closed = true;
    // every step runs whatever the others gave
    vui::BusyCursor busy;
    enableAgain(m_disabledMain);
    report::setProgramPrinterName(m_savedPrinter);
    RepParams().assign(1, RepParam());
    RepTemplatePapers().clear();
    RepTemplateTitles().clear();
    unloadReport();
    if (QWidget *main = mainWindow())
        main->activateWindow();
}
