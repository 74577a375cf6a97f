#include "sales_document/fadoklines.h"

#include "core/pointer.h"
#include "core/trap.h"
#include "forms_common/captiongrid.h"
#include "forms_common/controls.h"
#include "main_window/documentkinds.h"
#include "platform/text/vb.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/protocols.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <exception>

namespace fadok {

namespace {

struct Column {
    const QString &caption;
    qint32 width;
    qint16 alignment; // 1 left, 4 centre, 7 right
};

const Column kColumns[] = {
    { kLp, 400, 7 },
    { kIndpro, 0, 7 },
    { kSymbol, 0, 1 },
    { kNazwa, 3000, 1 },
    { kIlosc, 900, 7 },
    // The longest unit code the units dictionary takes (10 letters, "opakowanie") shows whole at
    // 96 dpi.
    { kJm, 1300, 1 },
    { kCenaNetto, 1000, 7 },
    { kCenaBrutto, 1000, 7 },
    { kCenaEuro, 1000, 7 },
    { kStVat, 600, 4 },
    { kWartNetto, 1200, 7 },
    { kKwotaVat, 1100, 7 },
    { kWartBrutto, 1200, 7 },
    { kKlasyfikacja, 1000, 1 },
    { kNrStatystyczny, 1500, 1 },
    { kWyroznik, 800, 1 },
    { kNettoWal, 1200, 7 },
    { kVatWal, 1100, 7 },
    { kBruttoWal, 1200, 7 },
};

const QString kLineEditorName = QStringLiteral("dokFAPOZ");

// A step whose failure is passed over: the grid procedures go on with their next step.
template <class Step> void step(Step &&s)
{
    try {
        s();
    } catch (const std::exception &) {
    }
}

// The numeric value of a cell as the editor reads line numbers and keys (Val).
double cellNumber(const QString &text)
{
    return vtext::val(text);
}

// Writes a text into a named control of the line editor as its kind takes a text: a number box
// reads it as a number in the Polish form, a list chooses the entry shown under it.
void setControlText(QWidget *window, const QString &name, const QString &text)
{
    QWidget *w = window->findChild<QWidget *>(name);
    if (!w)
        return;
    if (auto *n = qobject_cast<vui::KelNumber *>(w))
        n->setTextValue(text);
    else if (auto *c = qobject_cast<vui::KelCombo *>(w))
        c->setText(text);
    else if (auto *k = qobject_cast<vui::KelClick *>(w))
        k->setText(text);
    else if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(text);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        p->setPlainText(text);
    else if (auto *t = qobject_cast<QTextEdit *>(w))
        t->setPlainText(text);
}

// Chooses the entry of a named list by its value (an empty cell: no value).
void setControlValue(QWidget *window, const QString &name, const QString &value)
{
    if (auto *c = window->findChild<vui::KelCombo *>(name))
        c->setValue(value.isEmpty() ? QVariant() : QVariant(value));
}

void setEnabledByName(QWidget *window, const QString &name, bool enabled)
{
    if (QWidget *w = window->findChild<QWidget *>(name))
        w->setEnabled(enabled);
}

void selectRowToEnd(vui::FlexGrid *grid, int row)
{
    if (row < 1 || row >= grid->rows())
        return;
    grid->setRow(row);
    grid->setRangeSelected(
        QTableWidgetSelectionRange(row, grid->col(), row, grid->cols() - 1), true);
}

QPushButton *lineButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QWidget *tabPage(QTabWidget *tabs, QWidget *content, const QString &caption)
{
    auto *page = new QWidget(tabs);
    if (content) {
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
    }
    tabs->addTab(page, caption);
    return page;
}

} // namespace

bool isKorekta(const QString &rodzaj)
{
    return rodzaj.startsWith(QLatin1String("KF"));
}

bool isWdt(const QString &rodzaj)
{
    return rodzaj == QLatin1String("FWDT") || rodzaj == QLatin1String("KFWDT");
}

QString GridCellAt(vui::FlexGrid *grid, int row, const QString &caption)
{
    const int column = GridColFind(grid, caption);
    if (column < 0 || row < 1 || row >= grid->rows())
        return QString();
    return grid->textMatrix(row, column);
}

QList<salesdoc::LineRow> GridLineRows(vui::FlexGrid *grid)
{
    QList<salesdoc::LineRow> rows;
    for (int r = 1; r < grid->rows(); ++r) {
        salesdoc::LineRow row;
        for (const salesdoc::LineColumn &c : salesdoc::lineColumns())
            row.*c.cell = GridCellAt(grid, r, *c.caption);
        rows << row;
    }
    return rows;
}

void GridCellAtSet(vui::FlexGrid *grid, int row, const QString &caption, const QString &text)
{
    const int column = GridColFind(grid, caption);
    if (column >= 0 && row >= 1 && row < grid->rows())
        grid->setTextMatrix(row, column, text);
}

bool GridHasLines(vui::FlexGrid *grid)
{
    return grid && !GridCellAt(grid, 1, kLp).trimmed().isEmpty();
}

FadokLines::FadokLines(LinesHost &host, QWidget *editor)
    : QObject(editor)
    , m_host(host)
    , m_editor(editor)
{
    m_tabPoz = new QTabWidget(editor);
    m_tabPoz->setObjectName(QStringLiteral("tabPoz"));
    m_gridPoz = new vui::FlexGrid;
    m_gridPoz->setObjectName(QStringLiteral("gridPoz"));
    m_gridKor = new vui::FlexGrid;
    m_gridKor->setObjectName(QStringLiteral("gridKor"));
    tabPage(m_tabPoz, m_gridPoz, QStringLiteral("Pozycje dokumentu "));
    tabPage(m_tabPoz, m_gridKor, kTabKorekta);
    m_tabUwagi = tabPage(m_tabPoz, nullptr, QStringLiteral("Uwagi"));
    m_tabZrodlo = tabPage(m_tabPoz, nullptr, QStringLiteral("Dokumenty dołączone"));

    m_cmdPozNowa = lineButton(editor, "cmdPozNowa", QStringLiteral("&Nowa"));
    m_cmdPozPopraw = lineButton(editor, "cmdPozPopraw", QStringLiteral("&Popraw"));
    m_cmdPozUsun = lineButton(editor, "cmdPozUsun", QStringLiteral("&Usuń"));

    connect(m_cmdPozNowa, &QPushButton::clicked, this, [this] { cmdPozNowa_Click(); });
    connect(m_cmdPozPopraw, &QPushButton::clicked, this, [this] { cmdPozPopraw_Click(); });
    connect(m_cmdPozUsun, &QPushButton::clicked, this, [this] { cmdPozUsun_Click(); });
    connect(m_gridPoz, &vui::FlexGrid::flexClick, this, [this] { gridPoz_Click(); });
    connect(m_gridPoz, &vui::FlexGrid::flexDblClick, this, [this] { cmdPozPopraw_Click(); });
    connect(m_gridPoz, &vui::FlexGrid::rowColChange, this, [this] {
        if (!m_busy && cellNumber(GridCellGet(m_gridPoz, kLp)) > 0)
            gridPoz_Click();
    });
    connect(m_gridKor, &vui::FlexGrid::flexClick, this, [this] { gridKor_Click(); });
    connect(m_tabPoz, &QTabWidget::currentChanged, this, [this] {
        if (!m_busy)
            tabPoz_Click();
    });
}

FadokLines::~FadokLines() = default;

QString FadokLines::kursWymaganyTekst()
{
    return QStringLiteral("Przed wprowadzaniem pozycji dokumentu wymagane jest podanie aktualnego "
                          "kursu euro. Wprowadź kurs i spróbuj ponownie.");
}

bool FadokLines::isKorektaNow() const
{
    return isKorekta(m_host.rodzajDokumentu());
}

void FadokLines::UstawKolumnyPozycji(vui::FlexGrid *grid)
{
    for (const Column &c : kColumns)
        step([&] { GridColAdd(grid, c.caption, c.width, c.alignment); });
}

void FadokLines::UstawUkladKolumn(const QString &podstawaVAT, const QString &sposobVAT)
{
    const bool brutto = podstawaVAT == QLatin1String("BRUTTO");
    const bool stopka = sposobVAT == QLatin1String("STOPKA");
    for (vui::FlexGrid *grid : { m_gridPoz, m_gridKor }) {
        step([&] {
            GridColWidthSet(grid, kCenaNetto, brutto ? 0 : 1000);
            GridColWidthSet(grid, kCenaBrutto, brutto ? 1000 : 0);
            GridColMove(grid, kWartBrutto, brutto ? 9 : 11);
        });
        step([&] {
            if (!stopka) {
                GridColWidthSet(grid, kWartNetto, 1200);
                GridColWidthSet(grid, kWartBrutto, 1200);
                GridColWidthSet(grid, kKwotaVat, 1100);
            } else {
                GridColWidthSet(grid, kKwotaVat, 0);
                GridColWidthSet(grid, kWartNetto, brutto ? 0 : 1200);
                GridColWidthSet(grid, kWartBrutto, brutto ? 1200 : 0);
            }
        });
    }
}

void FadokLines::ZmianaRodzaju(const QString &rodzaj)
{
    m_busy = true;
    if (isKorekta(rodzaj)) {
        step([&] {
            if (m_gridPoz->rows() != m_gridKor->rows())
                Wyczysc();
        });
        step([&] { m_tabPoz->setTabVisible(1, true); });
        step([&] { m_tabPoz->setTabText(0, QStringLiteral("Winno być po korekcie")); });
    } else {
        step([&] { GridColsClear(m_gridKor); });
        step([&] {
            if (m_tabPoz->currentIndex() == 1)
                m_tabPoz->setCurrentIndex(0);
            m_tabPoz->setTabVisible(1, false);
        });
        step([&] { m_tabPoz->setTabText(0, QStringLiteral("Pozycje dokumentu")); });
    }
    m_busy = false;
}

void FadokLines::UstawCenaEuro(const QString &rodzaj)
{
    step([&] { GridColWidthSet(m_gridPoz, kCenaEuro, isWdt(rodzaj) ? 1000 : 0); });
}

void FadokLines::Wyczysc()
{
    m_busy = true;
    step([&] { GridColsClear(m_gridPoz); });
    step([&] { GridColsClear(m_gridKor); });
    m_busy = false;
}

void FadokLines::WstawWiersz(vui::FlexGrid *grid, const QString &txtPoz, qint32 &wiersz)
{
    if (!grid)
        return;
    m_busy = true;
    const bool dodaj = txtPoz.trimmed().isEmpty();
    step([&] {
        wiersz = dodaj ? grid->rows() : qint32(vtext::roundHalfEven(cellNumber(txtPoz) + 1, 0));
    });
    step([&] {
        if (!dodaj)
            return;
        if (wiersz == 2 && GridHasLines(grid)) {
            grid->setRows(grid->rows() + 1);
            wiersz = 3;
        } else if (wiersz > 2) {
            grid->setRows(grid->rows() + 1);
            wiersz = wiersz + 1;
        }
    });
    step([&] { selectRowToEnd(grid, wiersz - 1); });
    step([&] {
        // The new line shows as the fourth data row from the top.
        if (dodaj && wiersz > 5)
            grid->setTopRow(wiersz - 4);
    });
    m_busy = false;
    m_host.setZmieniony(true);
}

void FadokLines::UsunWiersz(vui::FlexGrid *grid)
{
    if (!grid)
        return;
    m_busy = true;
    step([&] {
        if (grid->rows() > 2) {
            grid->removeItem(grid->row());
            NumerujWiersze(grid);
        } else {
            for (int c = 0; c < grid->cols(); ++c)
                grid->setTextMatrix(1, c, QString());
        }
    });
    step([&] {
        if (grid->rows() > 5)
            grid->setTopRow(grid->rows() - 4);
    });
    m_busy = false;
}

void FadokLines::NumerujWiersze(vui::FlexGrid *grid)
{
    if (!grid)
        return;
    for (int r = 1; r < grid->rows(); ++r)
        GridCellAtSet(grid, r, kLp, QString::number(r));
}

void FadokLines::SynchronizujSiatki(vui::FlexGrid *target, vui::FlexGrid *source)
{
    if (!target || !source)
        return;
    const bool busy = m_busy;
    m_busy = true;
    step([&] { target->setTopRow(source->topRow()); });
    step([&] { selectRowToEnd(target, source->row()); });
    m_busy = busy;
}

bool FadokLines::kursBrak(bool zeroToo)
{
    if (!m_host.kursWidoczny())
        return false;
    const QVariant kurs = m_host.kurs();
    const bool brak = kurs.isNull() || (zeroToo && kurs.toDouble() == 0.0);
    if (brak) {
        vui::msgBox(kursWymaganyTekst(), vui::Buttons::Ok, vui::Icon::Information,
            vui::Answer::NoAnswer, QString(), m_editor);
        step([&] { m_host.kursFocus(); });
    }
    return brak;
}

void FadokLines::cmdPozNowa_Click()
{
    if (kursBrak(true))
        return;
    PointerHourglass();
    QWidget *window = nullptr;
    step([&] { window = m_host.lineEditorLoad(); });
    auto *editor = dynamic_cast<vui::LineEditor *>(window);
    if (editor) {
        step([&] { editor->setDokParent(m_editor); });
        step([&] { editor->setParPozCen(m_host.konPoziom()); });
        step([&] {
            const QVariant kurs = m_host.kurs();
            if (!kurs.isNull())
                editor->setParKurs(kurs.toDouble());
        });
        step([&] { editor->setParWaluta(m_host.waluta()); });
        step([&] {
            window->setWindowState(
                window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
            // Over the editor's right edge, a little above it.
            const QRect outer = m_editor->frameGeometry();
            const int left = outer.left() + m_editor->width() - window->width()
                + vui::twipsToPixels(m_editor, 100);
            const int top = outer.top() - vui::twipsToPixels(m_editor, 100);
            window->move(left, top);
        });
        step([&] { vui::showOwned(window, m_editor); });
        step([&] { editor->cmdNowa_Click(); });
    }
    PointerDefault();
}

void FadokLines::cmdPozPopraw_Click()
{
    // A rate of 0 passes here; cmdPozNowa refuses it.
    if (kursBrak(false))
        return;
    cmdPozNowa_Click();
    step([&] { m_editor->activateWindow(); });
    // The editor has just been given the focus: the row shows whether or not the window system
    // has made it active yet.
    step([&] { gridClick(m_tabPoz->currentIndex() == 1 ? m_gridKor : m_gridPoz); });
    step([&] {
        if (QWidget *le = vui::windows().find(kLineEditorName))
            if (QWidget *ilosc = le->findChild<QWidget *>(QStringLiteral("txtIlosc")))
                ilosc->setFocus();
    });
}

void FadokLines::cmdPozUsun_Click()
{
    const bool korekta = isKorektaNow();
    m_busy = true;
    step([&] {
        if (!korekta)
            return;
        if (m_tabPoz->currentIndex() != 0)
            m_gridPoz->setRow(m_gridKor->row());
        else
            m_gridKor->setRow(m_gridPoz->row());
    });
    m_busy = false;
    const bool byla = !GridCellGet(m_gridPoz, kLp).trimmed().isEmpty()
        || (korekta && !GridCellGet(m_gridKor, kLp).trimmed().isEmpty());
    UsunWiersz(m_gridPoz);
    if (korekta)
        UsunWiersz(m_gridKor);
    // A removed line changes the document as much as an added one: closing must ask.
    if (byla)
        m_host.setZmieniony(true);
    step([&] { m_host.SumujWartosc(); });
    step([&] { gridPoz_Click(); });
}

void FadokLines::gridPoz_Click()
{
    if (QApplication::activeWindow() == m_editor->window())
        gridClick(m_gridPoz);
}

void FadokLines::gridKor_Click()
{
    if (QApplication::activeWindow() == m_editor->window())
        gridClick(m_gridKor);
}

void FadokLines::gridClick(vui::FlexGrid *grid)
{
    if (cellNumber(GridCellGet(grid, kLp)) <= 0)
        return;
    QWidget *le = vui::windows().find(kLineEditorName);
    if (le)
        WpiszPozycjeOkno(le, grid);
}

void FadokLines::tabPoz_Click()
{
    if (m_tabPoz->tabText(m_tabPoz->currentIndex()) == kTabKorekta) {
        step([&] {
            if (!m_host.dokKorEnabled())
                m_cmdPozPopraw->setEnabled(false);
        });
        SynchronizujSiatki(m_gridKor, m_gridPoz);
        step([&] { gridKor_Click(); });
    } else {
        m_cmdPozPopraw->setEnabled(true);
        if (isKorektaNow())
            SynchronizujSiatki(m_gridPoz, m_gridKor);
        step([&] { gridPoz_Click(); });
    }
}

void FadokLines::WpiszPozycjeOkno(QWidget *lineEditor, vui::FlexGrid *grid)
{
    if (!lineEditor || !grid)
        return;
    Trapped(m_editor->windowTitle() + QStringLiteral(":WpiszPozycjeOkno"), [&] {
        auto *protocol = dynamic_cast<vui::LineEditor *>(lineEditor);
        if (isKorektaNow()) {
            lineEditor->setWindowTitle(QStringLiteral("Pozycja dokumentu [")
                + m_tabPoz->tabText(m_tabPoz->currentIndex()) + QStringLiteral("]"));
        }
        const bool dokKor = m_host.dokKorEnabled();
        setEnabledByName(lineEditor, QStringLiteral("cmdNowa"), dokKor);
        setEnabledByName(lineEditor, QStringLiteral("cmdWpiszPro"), dokKor);

        const auto cell = [&](const QString &caption) { return GridCellGet(grid, caption); };
        setControlText(lineEditor, QStringLiteral("txtPozycja"), cell(kLp));
        const qint32 indpro = qint32(cellNumber(cell(kIndpro)));
        if (protocol) {
            protocol->setPozIndpro(indpro);
            protocol->OdczytCen(indpro);
        }
        setControlText(lineEditor, QStringLiteral("txtNazPro"), cell(kNazwa));
        setControlText(lineEditor, QStringLiteral("txtSymbol"), cell(kSymbol));
        setControlText(lineEditor, QStringLiteral("txtIlosc"), cell(kIlosc));
        setControlValue(lineEditor, QStringLiteral("cmbIndjed"), cell(kJm));
        setControlText(lineEditor, QStringLiteral("txtCenanet"), cell(kCenaNetto));
        setControlText(lineEditor, QStringLiteral("txtCenabr"), cell(kCenaBrutto));
        // The currency price comes after the PLN prices and only once a rate was set: it then
        // drives the PLN price at the current rate.
        const QVariant poprzedni = m_host.kursPoprzedni();
        if (!poprzedni.isNull() && poprzedni.toDouble() > 0)
            setControlText(lineEditor, QStringLiteral("txtCenawal"), cell(kCenaEuro));
        setControlText(lineEditor, QStringLiteral("cmbIndvat"), cell(kStVat));
        setControlText(lineEditor, QStringLiteral("txtWartNetto"), cell(kWartNetto));
        setControlText(lineEditor, QStringLiteral("txtWartVAT"), cell(kKwotaVat));
        setControlText(lineEditor, QStringLiteral("txtWartBrutto"), cell(kWartBrutto));
        setControlValue(lineEditor, QStringLiteral("cmbIndksp"), cell(kKlasyfikacja));
        setControlText(lineEditor, QStringLiteral("txtSymksp"), cell(kNrStatystyczny));
        setControlValue(lineEditor, QStringLiteral("cmbIndwks"), cell(kWyroznik));

        bool jednostka = false;
        const bool nazwa = ProduktEdycjaFlagi(indpro, jednostka);
        if (QWidget *w = lineEditor->findChild<QWidget *>(QStringLiteral("txtNazPro")))
            ControlEnable(w, nazwa);
        if (QWidget *w = lineEditor->findChild<QWidget *>(QStringLiteral("cmbIndjed")))
            ControlEnable(w, jednostka);
        setEnabledByName(lineEditor, QStringLiteral("cmdDodaj"), true);
        m_host.setZmieniony(true);
    });
}

} // namespace fadok
