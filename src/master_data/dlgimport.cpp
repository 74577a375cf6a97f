/*
 * Imports contractors (swkon) or products (swpro) from a text file in two stages. Choosing a
 * dictionary rebuilds the parameter sheet and the grid captions. A simulation reads the file on a
 * worker thread, then feeds its records into the grid's SymRows model through SymulacjaPliku,
 * yielding at intervals; only a run that reaches the end without a cell error enables Importuj,
 * which hands the model and the sheet's values to ImportZapisz. During a run, changing the
 * dictionary, simulating again or closing only sets m_stop and records the follow-up in m_potem,
 * which wykonaj performs once the run unwinds.
 */
#include "master_data/dlgimport.h"

#include "core/connection.h"
#include "core/errorreport.h"
#include "core/pointer.h"
#include "core/trap.h"
#include "core/user.h"
#include "forms_common/formwindows.h"
#include "forms_common/workyield.h"
#include "master_data/importwriter.h"
#include "platform/ui/cursor.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kelparam.h"
#include "platform/ui/prompts.h"
#include "platform/ui/protocols.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>
#include <QtMath>

#include <optional>
#include <utility>

using namespace importdanych;

namespace {

const QString kCaption = QStringLiteral("Import danych słownikowych");

// Sets the object name and returns the same widget, so creating and naming fit in one expression.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel *wrapped(const char *name, const QString &text, QWidget *parent)
{
    auto *l = named(new QLabel(text, parent), name);
    l->setWordWrap(true);
    return l;
}

void info(const QString &text, QWidget *owner)
{
    vui::msgBox(
        text, vui::Buttons::Ok, vui::Icon::Information, vui::Answer::NoAnswer, QString(), owner);
}

// Only a Yes answer returns true; No is passed as the default answer and any other result counts
// as a refusal.
bool ask(const QString &text, QWidget *owner)
{
    return vui::msgBox(
               text, vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No, QString(), owner)
        == vui::Answer::Yes;
}

// The grid's reset of the import: two rows with an empty data row, then two columns.
void GridColsClear(SymGrid *grid)
{
    grid->setRows(2);
    // Row 0 holds the captions and is not touched here; only row 1 of each existing column is
    // blanked.
    for (int c = 0; c < grid->cols(); ++c)
        grid->setTextMatrix(1, c, QString());
}

// The caption into the first column whose caption is empty, else into a new last column.
void GridColAdd(SymGrid *grid, const QString &caption, int width)
{
    int column = -1;
    // The loop ends at the first column with an empty caption, so columns left empty are reused
    // before any column is appended.
    for (int c = 0; c < grid->cols() && column < 0; ++c) {
        if (grid->textMatrix(0, c).isEmpty())
            column = c;
    }
    if (column < 0) {
        grid->setCols(grid->cols() + 1);
        column = grid->cols() - 1;
    }
    grid->setTextMatrix(0, column, caption);
    // The caption shows whole in the header: the column is never narrower than it.
    const QHeaderView *head = grid->horizontalHeader();
    const int margin = head->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, head);
    // Example: a caption 80 px wide with a 4 px header margin needs 80 + 8 + 2 = 90 px; when those
    // 90 px convert to more twips than width, the converted value is used.
    const int needed = head->fontMetrics().horizontalAdvance(caption) + 2 * margin + 2;
    // qCeil rounds the twips up, so the conversion never takes the column below what the caption
    // needs.
    grid->setColWidthTwips(column, qMax(width, qCeil(vui::pixelsToTwips(grid, needed))));
}

} // namespace

// ---- SymGrid
// -------------------------------------------------------------------------------------

SymGrid::SymGrid(QWidget *parent)
    : QTableView(parent)
    , m_rows(new SymRows(this))
{
    // The grid is read-only and row-based: one fixed-height row per record, no editing, one
    // selected row at a time.
    setModel(m_rows);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is one font line plus 6 pixels high.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWordWrap(false);
}

void SymGrid::setCols(int count)
{
    // The model's reset gives every header section its default size: the columns kept keep
    // their widths (a caption's column is never narrower than the caption).
    QList<int> widths;
    // Only the columns that survive the change are remembered: shrinking from 5 to 3 keeps widths
    // 0 to 2, and growing from 2 to 4 keeps 0 and 1 while the new ones take the default.
    for (int c = 0; c < qMin(count, cols()); ++c)
        widths << columnWidth(c);
    m_rows->setCols(count);
    for (int c = 0; c < widths.size(); ++c) {
        // A zero width is not written back.
        if (widths.at(c) > 0)
            setColumnWidth(c, widths.at(c));
    }
}

int SymGrid::colWidthTwips(int column) const
{
    // A hidden column reads as 0 twips, the same value setColWidthTwips takes for hiding one.
    return isColumnHidden(column) ? 0 : qRound(vui::pixelsToTwips(this, columnWidth(column)));
}

void SymGrid::setColWidthTwips(int column, int twips)
{
    // Column numbers outside 0 to cols() - 1 are ignored.
    if (column < 0 || column >= cols())
        return;
    // Zero or less hides the column; a positive width shows it again and sets its pixel width.
    setColumnHidden(column, twips <= 0);
    if (twips > 0)
        setColumnWidth(column, vui::twipsToPixels(this, twips));
}

int SymGrid::topRow() const
{
    // Rows are 1-based here: rowAt(0) of 4 gives 5, and an empty view, where rowAt returns -1,
    // gives 1.
    const int r = rowAt(0);
    return r < 0 ? 1 : r + 1;
}

void SymGrid::setTopRow(int row)
{
    // Rows outside 1 to the model's row count are ignored; a valid row is scrolled to the top of
    // the view.
    if (row >= 1 && row - 1 < m_rows->rowCount())
        scrollTo(m_rows->index(row - 1, 0), QAbstractItemView::PositionAtTop);
}

// ---- dlgImport
// -----------------------------------------------------------------------------------

dlgImport::dlgImport(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgImport"));
    setWindowTitle(kCaption);
    // A fixed-size dialog with a title and a close button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    labSlownik = named(new QLabel(QStringLiteral("Słownik"), this), "labSlownik");
    cmbSlownik = named(new vui::KelCombo(this), "cmbSlownik");
    cmbSlownik->setEmptyText(QStringLiteral("(brak)"));
    labSlownik->setBuddy(cmbSlownik);
    Label1 = named(new QLabel(QStringLiteral("Plik tekstowy (txt, csv)"), this), "Label1");
    txtPlik = named(new QLineEdit(this), "txtPlik");
    Label1->setBuddy(txtPlik);
    cmdPrzegladaj = named(new QPushButton(QStringLiteral("Przeglądaj..."), this), "cmdPrzegladaj");
    // Buttons other than cmdStop are kept from becoming the default when they take focus, so Enter
    // does not press them.
    cmdPrzegladaj->setAutoDefault(false);
    Label6 = named(new QLabel(QStringLiteral("Separator:"), this), "Label6");
    rbPrzecinek = named(new QRadioButton(QStringLiteral("Przecinek"), this), "rbPrzecinek");
    rbSrednik = named(new QRadioButton(QStringLiteral("Średnik"), this), "rbSrednik");
    rbTabulator = named(new QRadioButton(QStringLiteral("Tabulator"), this), "rbTabulator");
    rbInny = named(new QRadioButton(QStringLiteral("Inny:"), this), "rbInny");
    // The group makes the four separator radios mutually exclusive.
    auto *separators = new QButtonGroup(this);
    for (QRadioButton *b : { rbPrzecinek, rbSrednik, rbTabulator, rbInny })
        separators->addButton(b);
    txtSeparator = named(new QLineEdit(this), "txtSeparator");
    txtSeparator->setMaximumWidth(60);

    SSTab1 = named(new QTabWidget(this), "SSTab1");
    auto *uwagi = new QWidget;
    Label3 = wrapped("Label3",
        QStringLiteral(
            "1. Program importuje dane wyłącznie z plików tekstowych. Jedna linia (wiersz) w "
            "pliku tekstowym odpowiada jednemu rekordowi importowanych danych. Dane w wierszu "
            "oddzielone są dowolnum znakiem (separatorem). Znakiem separującym cześć dziesiętną w "
            "danych liczbowych jest kropka, można stosować również przecinek, ale wtedy "
            "separatorem danych nie może być przecinek. Daty należy umieszczać w formacie "
            "rrrr-mm-dd."),
        uwagi);
    Label7 = wrapped("Label7",
        QStringLiteral(
            "2. Karta Parametry, zawiera dane powiązane relacją z danymi słownikowymi. Dane te "
            "muszą być wprowadzone do odpowiednich słownikow przed importem. Jeżeli importowane "
            "dane wymagają różnych ustawień parametrów to import należy przeprowadzić porcjami, "
            "ustawiając parametry oddzielnie dla każdej porcji danych."),
        uwagi);
    Label4 = wrapped("Label4",
        QStringLiteral(
            "3. Kolejność kolumn w importowanym pliku musi odpowiadać kolejności kolumn w "
            "tablicy symulacji (karta: Symulacja - Import). W nawiasach kwadratowych, w "
            "nagłówkach kolumn podana została maksymalna długość danych. Dane o większej "
            "długości zostaną obcięte. Kolumny oznaczone gwiazdką muszą zawierać dane. "),
        uwagi);
    Label5 = wrapped("Label5",
        QStringLiteral(
            "4. Przed importem danych musi zostać przeprowadzona symulacja. Tablica symulacji "
            "zawiera dane, które zostaną umieszczone w słowniku. Przejście symulacji bez błędów "
            "odblokowuje przycisk Importuj."),
        uwagi);
    auto *uwagiLayout = new QVBoxLayout(uwagi);
    for (QLabel *l : { Label3, Label7, Label4, Label5 })
        uwagiLayout->addWidget(l);
    uwagiLayout->addStretch();

    auto *parametry = new QWidget;
    Label2 = wrapped(
        "Label2", QStringLiteral("Powiązane dane z innych słowników lub inne wymagane"), parametry);
    tabParam = named(new vui::KelParam(parametry), "tabParam");
    tabParam->setLabelWidthTwips(3000);
    cbRoznice = named(new QCheckBox(QStringLiteral("Importuj tylko różnice (rekordy o numerach "
                                                   "zewnętrznych nie występujących w słowniku)"),
                          parametry),
        "cbRoznice");
    auto *parametryLayout = new QVBoxLayout(parametry);
    parametryLayout->addWidget(Label2);
    parametryLayout->addWidget(tabParam);
    parametryLayout->addWidget(cbRoznice);

    auto *symulacja = new QWidget;
    gridSym = named(new SymGrid(symulacja), "gridSym");
    labLicznik = named(new QLabel(symulacja), "labLicznik");
    cmdSymulacja = named(
        new QPushButton(QStringLiteral("Symuluj import danych"), symulacja), "cmdSymulacja");
    cmdSymulacja->setAutoDefault(false);
    cmdStop = named(new QPushButton(QStringLiteral("Przerwij"), symulacja), "cmdStop");
    auto *symulacjaButtons = new QHBoxLayout;
    symulacjaButtons->addWidget(labLicznik, 1);
    symulacjaButtons->addWidget(cmdSymulacja);
    symulacjaButtons->addWidget(cmdStop);
    auto *symulacjaLayout = new QVBoxLayout(symulacja);
    symulacjaLayout->addWidget(gridSym);
    symulacjaLayout->addLayout(symulacjaButtons);

    SSTab1->addTab(uwagi, QStringLiteral("Uwagi - Przygotowanie pliku"));
    SSTab1->addTab(parametry, QStringLiteral("Parametry importu"));
    SSTab1->addTab(symulacja, QStringLiteral("Symulacja - Import"));

    cbUsun = named(
        new QCheckBox(QStringLiteral("Usuń dane ze słownika przed importem"), this), "cbUsun");
    cmdImport = named(new QPushButton(QStringLiteral("Importuj"), this), "cmdImport");
    cmdImport->setAutoDefault(false);
    cmdAnuluj = named(new QPushButton(QStringLiteral("Anuluj"), this), "cmdAnuluj");
    cmdAnuluj->setAutoDefault(false);

    auto *top = new QGridLayout;
    top->addWidget(labSlownik, 0, 0);
    top->addWidget(cmbSlownik, 0, 1);
    top->addWidget(Label1, 1, 0);
    top->addWidget(txtPlik, 1, 1);
    top->addWidget(cmdPrzegladaj, 1, 2);
    auto *sep = new QHBoxLayout;
    sep->addWidget(Label6);
    for (QRadioButton *b : { rbPrzecinek, rbSrednik, rbTabulator, rbInny })
        sep->addWidget(b);
    sep->addWidget(txtSeparator);
    sep->addStretch();
    top->addLayout(sep, 2, 0, 1, 3);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cbUsun);
    bottom->addStretch();
    bottom->addWidget(cmdImport);
    bottom->addWidget(cmdAnuluj);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(bottom);
    // Width and height are given in twips and converted for this widget's screen.
    setFixedSize(vui::twipsToPixels(this, 10500), vui::twipsToPixels(this, 7200));

    // Initial state of the form.
    SSTab1->setCurrentIndex(0);
    // Set before the signals are connected, so cbRoznice_Click does not run here; cbUsun is
    // disabled by hand to match its rule.
    cbRoznice->setChecked(true);
    cbUsun->setEnabled(false);
    cmdImport->setEnabled(false);
    cmdStop->setEnabled(false);
    cmdStop->setDefault(true);

    // Connected after the initial state is set and before the combo gets its first value, so the
    // setValue below reaches cmbSlownik_Change.
    connect(cmbSlownik, &vui::KelCombo::valueChanged, this, &dlgImport::cmbSlownik_Change);
    connect(cbRoznice, &QCheckBox::stateChanged, this, &dlgImport::cbRoznice_Click);
    connect(cmdPrzegladaj, &QPushButton::clicked, this, &dlgImport::cmdPrzegladaj_Click);
    connect(cmdSymulacja, &QPushButton::clicked, this, &dlgImport::cmdSymulacja_Click);
    connect(cmdStop, &QPushButton::clicked, this, &dlgImport::cmdStop_Click);
    connect(cmdImport, &QPushButton::clicked, this, &dlgImport::cmdImport_Click);
    connect(cmdAnuluj, &QPushButton::clicked, this, &dlgImport::cmdAnuluj_Click);

    // Load: "Kontrahenci" added and chosen (which prepares the sheet and the grid), then
    // "Produkty"; the comma; the sheet bound to the open database.
    cmbSlownik->AddEntry(QStringLiteral("swkon"), QStringLiteral("Kontrahenci"));
    cmbSlownik->setValue(QStringLiteral("swkon"));
    // Added after the choice is made, so it takes no part in the first setup.
    cmbSlownik->AddEntry(QStringLiteral("swpro"), QStringLiteral("Produkty"));
    rbPrzecinek->setChecked(true);
    tabParam->setDatabase(BaseDatabase);
    PointerDefault();
}

dlgImport::~dlgImport() = default;

Slownik dlgImport::slownik() const
{
    // Maps the combo's current value to the Slownik enum; callers treat Slownik::Brak as nothing
    // chosen.
    return slownikOf(cmbSlownik->Value());
}

QString dlgImport::nazwaSlownika() const
{
    // The shown name, used in the questions and messages and compared in cmdImport_Click.
    return cmbSlownik->Text();
}

// Every parameter row is a combo editor of size 0; rows are numbered in the order they are added,
// which ImportSWKON and ImportSWPRO rely on when they read values 1 to 3.
void dlgImport::paramRow(const QString &label, const QString &name, const QVariant &value,
    const QString &valueType, const QString &tag, const QString &list, const QString &emptyText)
{
    vui::KelParamRow row;
    row.label = label;
    row.key = name;
    row.editor = QStringLiteral("COMBO");
    row.value = value;
    row.valueType = valueType;
    row.size = 0;
    row.tag = tag;
    row.list = list;
    row.emptyText = emptyText;
    tabParam->addRow(row);
}

bool dlgImport::stopThen(Potem potem)
{
    // When nothing is running, false tells the caller to act at once.
    if (!m_running)
        return false;
    m_stop = true;
    // Closing outranks whatever else was asked meanwhile.
    if (m_potem != Potem::Zamknij)
        m_potem = potem;
    return true;
}

void dlgImport::cmbSlownik_Change()
{
    if (!stopThen(Potem::Slownik))
        SlownikUstaw();
}

void dlgImport::SlownikUstaw()
{
    // The sheet drops to one row, so the parameters added below become rows 1, 2 and 3.
    tabParam->setRows(1);
    GridColsClear(gridSym);
    gridSym->clear();
    gridSym->setCols(2);
    // The grid no longer holds a simulation, so nothing may be imported until the next one passes.
    cmdImport->setEnabled(false);
    labLicznik->clear();

    const Slownik s = slownik();
    // With no dictionary chosen, the sheet and the grid stay empty.
    if (s == Slownik::Brak)
        return;
    const QString brak = QStringLiteral("(brak)");
    if (s == Slownik::Kontrahenci) {
        paramRow(QStringLiteral("Grupa kontrahentów"), QStringLiteral("indgrk"), QString(),
            QStringLiteral("NUMBER"), QStringLiteral("indgrk"),
            QStringLiteral("SELECT Indgko, Nazwa FROM swgko ORDER BY Nazwa COLLATE POLISH"),
            QString());
        paramRow(QStringLiteral("Preferowana forma płatności"), QStringLiteral("indfpl"),
            QVariant(), QStringLiteral("NUMBER"), QStringLiteral("indfpl"),
            QStringLiteral("SELECT Indfpl, Nazwa FROM swfpl ORDER BY Nazwa COLLATE POLISH"), brak);
        // Shown as the sheet always showed them, stored in the contractor editor's spelling.
        paramRow(QStringLiteral("Identyfikator"), QStringLiteral("symide"), QVariant(),
            QStringLiteral("TEXT"), QStringLiteral("SymIde"),
            QStringLiteral("LIST NIP;NIP|REGON;Regon|PESEL;PESEL"), brak);
    } else {
        paramRow(QStringLiteral("Grupa produktów"), QStringLiteral("indgpr"), QString(),
            QStringLiteral("NUMBER"), QStringLiteral("indgpr"),
            QStringLiteral("SELECT Indgpr, Nazwa FROM swgpr ORDER BY Nazwa COLLATE POLISH"), brak);
        paramRow(QStringLiteral("Jednostka miary"), QStringLiteral("indjed"), QString(),
            QStringLiteral("TEXT"), QStringLiteral("indjed"),
            QStringLiteral("SELECT Indjed, Nazwa FROM swjed ORDER BY Nazwa COLLATE POLISH"), brak);
        paramRow(QStringLiteral("Stawka podatku VAT"), QStringLiteral("indvat"), QString(),
            QStringLiteral("TEXT"), QStringLiteral("indvat"),
            QStringLiteral("SELECT Indvat, CONCAT(Indvat, ' - ', Nazwa) FROM swvat ORDER BY Nazwa "
                           "COLLATE POLISH"),
            brak);
    }
    // Captions and widths come in kolumny's order, which is the order the file's columns must
    // follow.
    for (const Kolumna &k : kolumny(s))
        GridColAdd(gridSym, k.caption, k.width);
    if (s == Slownik::Kontrahenci) {
        cbRoznice->setVisible(true);
    } else {
        // Unchecking emits stateChanged only when the box was checked; the direct call enables
        // cbUsun in every case, so products never run with only differences.
        cbRoznice->setChecked(false);
        cbRoznice_Click();
        cbRoznice->setVisible(false);
    }
}

void dlgImport::cbRoznice_Click()
{
    // The two options are never on together: only differences rules out emptying the table.
    if (cbRoznice->isChecked()) {
        cbUsun->setChecked(false);
        cbUsun->setEnabled(false);
    } else {
        cbUsun->setEnabled(true);
    }
}

void dlgImport::cmdPrzegladaj_Click()
{
    vui::FileRequest request;
    request.mode = vui::FileMode::Open;
    request.title = QStringLiteral("Wskaż plik importowanych danych");
    request.fileName = QStringLiteral("*.csv");
    request.filters = { { QStringLiteral("Pliki csv"), QStringLiteral("*.csv") },
        { QStringLiteral("Pliki tekstowe"), QStringLiteral("*.txt") },
        { QStringLiteral("Wszystkie pliki"), QStringLiteral("*") } };
    std::optional<QString> chosen;
    try {
        chosen = vui::prompts().file(request, this);
    } catch (const std::exception &) {
        return; // a failing chooser changes nothing
    }
    // A cancelled or empty choice leaves the path as it was.
    if (chosen && !chosen->isEmpty())
        txtPlik->setText(*chosen);
}

QString dlgImport::separator() const
{
    if (rbPrzecinek->isChecked())
        return QStringLiteral(",");
    if (rbTabulator->isChecked())
        return QStringLiteral("\t");
    if (rbSrednik->isChecked())
        return QStringLiteral(";");
    // The other box's text is passed as typed, several characters included; an empty box gives an
    // empty separator, which Symulacja refuses.
    if (rbInny->isChecked())
        return txtSeparator->text();
    return QString();
}

void dlgImport::cmdSymulacja_Click()
{
    if (!stopThen(Potem::Symulacja))
        Symulacja();
}

void dlgImport::cmdStop_Click()
{
    // Only the flag is set: no follow-up is recorded, and a flag set while nothing runs is reset
    // when the next simulation starts.
    m_stop = true;
}

void dlgImport::Symulacja()
{
    // The checks run in the order separator, file, dictionary; each failing check returns with the
    // grid untouched.
    const QString sep = separator();
    if (sep.isEmpty()) {
        info(tekstBrakSeparatora(), this);
        txtSeparator->setFocus();
        return;
    }
    const QString path = txtPlik->text();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        info(tekstBrakPliku(), this);
        txtPlik->setFocus();
        return;
    }
    const Slownik s = slownik();
    if (s == Slownik::Brak)
        return;

    // The whole file is read and checked before the grid changes, on a worker: a large file
    // takes seconds. Meanwhile the dialog runs as during the simulation ("Przerwij" stops it); a
    // file refused or a reading stopped leaves the grid, its counter and "Importuj" as they were.
    const bool roznice = cbRoznice->isChecked() && s == Slownik::Kontrahenci;
    // The Importuj state and the counter are saved so that a refused or stopped reading can
    // restore them.
    const bool importuj = cmdImport->isEnabled();
    const QString licznik = labLicznik->text();
    cmdImport->setEnabled(false);
    cmdStop->setEnabled(true);
    m_stop = false;
    m_running = true;
    // Follow-ups are collected afresh for this run only.
    m_potem = Potem::Nic;
    std::optional<PlikImportu> read = czytajPlik(path, sep);
    if (!read)
        return; // unloaded meanwhile: nothing of it is left to touch
    PlikImportu plik = std::move(*read);
    QSet<QString> istniejace;
    // Existing external numbers are fetched only for a readable file with only differences on; a
    // failing fetch is handled like a stop, so no file message follows.
    if (plik.problem == PlikProblem::Brak && roznice) {
        vui::BusyCursor busy;
        if (!Trapped(kCaption + QStringLiteral(":NowyNumZew"),
                [&] { istniejace = numZewIstniejace(BaseDatabase); }))
            plik.problem = PlikProblem::Przerwany;
    }
    if (plik.problem != PlikProblem::Brak) {
        m_running = false;
        cmdStop->setEnabled(false);
        cmdImport->setEnabled(importuj);
        labLicznik->setText(licznik);
        // The follow-up is taken and cleared before acting, so a Symulacja or SlownikUstaw started
        // by wykonaj begins with no leftover request.
        const Potem potem = std::exchange(m_potem, Potem::Nic);
        // A stopped reading shows no message.
        if (plik.problem != PlikProblem::Przerwany) {
            info(tekstProblem(plik, path), this);
            txtPlik->setFocus();
        }
        wykonaj(potem);
        return;
    }

    // Only now, with the file accepted, does the grid lose its old rows.
    gridSym->setRows(1);
    labLicznik->clear();

    // Copied out before the records are moved into sim.
    const int wieleLiniiOd = plik.wieleLiniiOd;
    const int wieleLiniiDo = plik.wieleLiniiDo;
    SymulacjaPliku sim(std::move(plik.records), s, roznice, std::move(istniejace));
    SymRows &rows = *gridSym->model();
    bool bladKomorki = false;
    {
        WorkYield work({ this }, 0);
        QElapsedTimer since;
        since.start();
        while (!sim.atEnd()) {
            // A step reporting BladKomorki ends the loop at once, keeping the rows already added.
            const SymulacjaPliku::Krok krok = sim.next(rows);
            if (krok == SymulacjaPliku::Krok::BladKomorki) {
                bladKomorki = true;
                break;
            }
            // The grid is told, scrolled and the window system let in at intervals, not per row.
            if (krok == SymulacjaPliku::Krok::Wiersz && since.elapsed() >= m_yieldMs) {
                rows.publish();
                labLicznik->setText(sim.progressText());
                gridSym->setTopRow(rows.rows() - 1);
                emit symulacjaKrok(sim.taken());
                const QPointer<dlgImport> self(this);
                // Yielding runs pending events, which may delete the dialog; the QPointer shows
                // whether it still exists.
                work.yield();
                if (!self)
                    return; // unloaded meanwhile: nothing of it is left to touch
                since.restart();
            }
            // Checked after each step, so Przerwij or a queued follow-up ends the run at a record
            // boundary; the rows already shown stay, and Importuj stays off because the end was
            // not reached.
            if (m_stop)
                break;
        }
    }
    m_running = false;
    // Publishes the rows added since the last interval.
    rows.publish();
    if (sim.taken() > 0) {
        labLicznik->setText(sim.progressText());
        gridSym->setTopRow(rows.rows() - 1);
    }
    // Only a full pass without a cell error enables Importuj; it was disabled when the run
    // started.
    const bool koniec = !bladKomorki && sim.atEnd();
    if (koniec)
        cmdImport->setEnabled(true);
    cmdStop->setEnabled(false);
    // Re-applies the rule between only differences and emptying the dictionary.
    cbRoznice_Click();

    const Potem potem = std::exchange(m_potem, Potem::Nic);
    if (bladKomorki) {
        ErrorSet(0, QStringLiteral("dlgImport"),
            QStringLiteral("Błąd wczytywania danych komórki. Wiersz: ")
                + QString::number(sim.badRow()) + QStringLiteral(", kolumna: ")
                + QString::number(sim.badColumn()));
        ErrorReport(QStringLiteral("Import komorki"));
    } else if (koniec && potem == Potem::Nic) {
        if (sim.skipped() > 0)
            info(tekstPominiete(sim.skipped(), sim.firstSkipped()), this);
        if (wieleLiniiOd > 0)
            info(tekstWieleLinii(wieleLiniiOd, wieleLiniiDo), this);
    }
    // The follow-up runs last, after the buttons and the counter are settled.
    wykonaj(potem);
}

namespace {
// Readings started and not yet ended (one given up by Przerwij may still be reading).
int readingsLeft = 0;
} // namespace

// Counted across every dialog: a reading given up by a dialog that no longer exists still counts
// until its thread finishes.
int dlgImport::readingsRunning()
{
    return readingsLeft;
}

std::optional<PlikImportu> dlgImport::czytajPlik(const QString &path, const QString &separator)
{
    // Shared pointers keep the progress state and the result alive for the worker even after this
    // function returns early.
    auto czytanie = std::make_shared<Czytanie>();
    auto plik = std::make_shared<PlikImportu>();
    // The worker owns what it works on; when the dialog stops waiting for it (Przerwij, closing,
    // a file that does not answer) it ends on its own and deletes itself.
    QThread *thread = QThread::create([czytanie, plik, path, separator] {
        *plik = readImportFile(path, separator, czytanie.get());
    });
    ++readingsLeft;
    // With the thread as the context, the count drops and the thread is scheduled for deletion
    // when it finishes, whether or not the dialog still waits for it.
    connect(thread, &QThread::finished, thread, [thread] {
        --readingsLeft;
        thread->deleteLater();
    });
    // The QPointer turns null once the finished thread has been deleted.
    const QPointer<QThread> worker(thread);
    const QPointer<dlgImport> self(this);
    thread->start();
    WorkYield work({ this }, 0);
    for (;;) {
        // Waits at most m_yieldMs, and never less than 10 ms: with m_yieldMs at 0 the counter
        // updates about every 10 ms.
        if (worker)
            worker->wait(QDeadlineTimer(qMax(m_yieldMs, 10)));
        if (!worker || worker->isFinished())
            break;
        labLicznik->setText(tekstCzytanie(czytanie->procent.load()));
        emit czytanieKrok(czytanie->procent.load());
        work.yield();
        // The dialog went away during the yield: the worker is asked to stop and the caller is
        // told to touch nothing.
        if (!self) {
            czytanie->stop.store(true);
            return std::nullopt;
        }
        // Stopping leaves the loop without joining the worker.
        if (m_stop) {
            czytanie->stop.store(true);
            break;
        }
    }
    // A stop discards whatever the worker read and reports Przerwany.
    if (m_stop) {
        PlikImportu stopped;
        stopped.problem = PlikProblem::Przerwany;
        return stopped;
    }
    // The worker has finished here, so nothing else writes the shared result any more.
    return std::move(*plik);
}

void dlgImport::wykonaj(Potem potem)
{
    switch (potem) {
    case Potem::Nic:
        break;
    case Potem::Symulacja:
        Symulacja();
        break;
    case Potem::Slownik:
        SlownikUstaw();
        break;
    case Potem::Zamknij:
        // Calls QDialog::reject itself, so the override's stop check is not repeated.
        QDialog::reject();
        break;
    }
}

void dlgImport::cmdImport_Click()
{
    if (!UserAdminWriteCheck())
        return;
    // A wrong separator skips every line: importing nothing must not empty the dictionary.
    if (gridSym->rows() <= 1) {
        info(tekstPustaTablica(), this);
        return;
    }
    if (!ask(tekstPytanieImport(nazwaSlownika()), this))
        return;
    if (nazwaSlownika() == QLatin1String("Kontrahenci"))
        ImportSWKON();
    else if (slownik() == Slownik::Produkty)
        ImportSWPRO();
}

void dlgImport::ImportSWKON()
{
    ParametryImportu p;
    // Sheet rows 1 to 3 as SlownikUstaw added them: group, payment form, identifier.
    p.indgko = tabParam->valueAt(1);
    p.indfpl = tabParam->valueAt(2);
    p.symIde = tabParam->valueAt(3).toString();
    p.pokazane = { tabParam->textAt(1), tabParam->textAt(2) };
    // A non-empty text names a missing parameter; the import stops after showing it.
    const QString brak = brakujacyParametr(Slownik::Kontrahenci, p);
    if (!brak.isEmpty()) {
        info(brak, this);
        return;
    }
    zapisz(Slownik::Kontrahenci, p);
}

void dlgImport::ImportSWPRO()
{
    ParametryImportu p;
    p.indgpr = tabParam->valueAt(1);
    p.indjed = tabParam->valueAt(2);
    // Rows 1 to 3 are group, unit and VAT rate; the rate is read as text, matching its TEXT row.
    p.indvat = tabParam->valueAt(3).toString();
    p.pokazane = { tabParam->textAt(1), tabParam->textAt(2), tabParam->textAt(3) };
    const QString brak = brakujacyParametr(Slownik::Produkty, p);
    if (!brak.isEmpty()) {
        info(brak, this);
        return;
    }
    zapisz(Slownik::Produkty, p);
}

void dlgImport::zapisz(Slownik s, const ParametryImportu &p)
{
    const QString nazwa = nazwaSlownika();
    const bool usun = cbUsun->isChecked();
    // Emptying the dictionary first needs a count of the records still in use; a failing count or
    // any record in use stops here, before the question is asked.
    if (usun) {
        // Asked before the transaction; the writer checks again under the write lock.
        qint64 inUse = 0;
        if (!Trapped(QStringLiteral("Błąd importu danych, rekord: 0"),
                [&] { inUse = liczbaWUzyciu(BaseDatabase, s); }))
            return;
        if (inUse > 0) {
            info(tekstWUzyciu(nazwa, inUse), this);
            return;
        }
        if (!ask(tekstPytanieUsun(nazwa), this))
            return;
    }
    WynikImportu wynik;
    {
        // The busy cursor lasts only for the write.
        vui::BusyCursor busy;
        wynik = ImportZapisz(
            BaseDatabase, s, *gridSym->model(), p, usun, UserCode, QDateTime::currentDateTime());
    }
    switch (wynik.stan) {
    case WynikImportu::Stan::WUzyciu:
        info(tekstWUzyciu(nazwa, wynik.wUzyciu), this);
        return;
    case WynikImportu::Stan::BrakWpisu:
        // Nothing changed: the sheet and the grid stay for another choice and another import.
        info(wynik.brakWpisu, this);
        return;
    case WynikImportu::Stan::Blad:
        // The collected errors are shown before the message giving the row where the import
        // stopped.
        wynik.bledy.show(this);
        info(tekstPrzerwany(wynik.wiersz), this);
        return;
    case WynikImportu::Stan::Odrzucono:
        // Nothing changed: the list needs no refresh and the grid may be imported again.
        info(tekstZakonczenie(wynik), this);
        return;
    case WynikImportu::Stan::Zapisano:
        break;
    }
    info(tekstZakonczenie(wynik), this);
    const QString lista
        = s == Slownik::Kontrahenci ? QStringLiteral("karSWKON") : QStringLiteral("karSWPRO");
    QWidget *found = nullptr;
    // An open list window of this dictionary is refreshed; a missing window or one of another type
    // is skipped, and a failing refresh is trapped.
    if (FormFind(lista, found)) {
        if (auto *list = dynamic_cast<vui::ListWindow *>(found))
            Trapped(lista + QStringLiteral(":KarRefresh"), [&] { list->KarRefresh(false); });
    }
    // After a save, the same grid cannot be imported again without a new simulation.
    cmdImport->setEnabled(false);
}

void dlgImport::cmdAnuluj_Click()
{
    reject();
}

// Also reached by Escape, which QDialog routes to reject.
void dlgImport::reject()
{
    // A running simulation is stopped first; the dialog closes once it has unwound.
    if (stopThen(Potem::Zamknij))
        return;
    QDialog::reject();
}
