/*
 * Builds a fixed-size tool window for entering one line of a sales document (product, quantity,
 * unit, price, VAT rate or currency price, price level, the values and the classification) and
 * hands the finished line to the document window's grids. A product taken from the picker
 * (WpiszSWPRO) fills the boxes and caches the product's level prices in m_prices. Each edit of the
 * quantity, rate, price or level goes the same way: readLine copies the boxes into a
 * linecalc::LineState, a linecalc function computes, and writeLine writes the results back. Those
 * writes run under HeldWrites, so the window's own writes never re-enter the change handlers.
 * WpiszPozycje checks the line with linecalc::SprawdzPozycje, inserts it into gridPoz and/or
 * gridKor, sums the document and clears the window for the next line. The constructor must build
 * the widgets and connect the handlers before Form_Load runs.
 */
#include "sales_document/dokfapoz.h"

#include "core/connection.h"
#include "core/pointer.h"
#include "core/trap.h"
#include "forms_common/captiongrid.h"
#include "forms_common/controls.h"
#include "forms_common/formwindows.h"
#include "forms_common/records.h"
#include "main_window/documentkinds.h"
#include "main_window/windowcatalog.h"
#include "main_window/workingstate.h"
#include "platform/db/functions.h"
#include "platform/text/vb.h"
#include "platform/ui/cursor.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"
#include "sales_document/amounts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>

#include <cmath>

namespace {

// The window title, set in buildWindow.
const QString kCaption = QStringLiteral("Pozycja dokumentu");
// The display format every box made by numberBox starts with; priceBox replaces it with the price
// pattern.
const QString kMoneyFormat = QStringLiteral("#,##0.00");
// Shown by Form_Load in a currency document when choosing the rate code "0" does not give a rate
// whose value is 0.
const QString kZeroRateWarning = QStringLiteral(
    "Dla wprowadzania pozycji dokumentów FWDT i KFWDT konieczne jest zdefiniowanie zerowej stawki "
    "podatku VAT o symbolo '0' i wartości 0 (zero). Popraw dane w słowniku stawek podatku VAT i "
    "spróbuj ponownie.");

// While one lives, the window's own writes do not run the change handlers (also when a write
// throws).
struct HeldWrites {
    // Entering raises the window's counter and leaving lowers it, so guards nest: two nested
    // guards give 2, and the handlers run again only once both have ended.
    explicit HeldWrites(int &count)
        : m_count(count)
    {
        ++m_count;
    }
    ~HeldWrites() { --m_count; }
    // Copying is forbidden because each copy would lower the counter once more on destruction.
    HeldWrites(const HeldWrites &) = delete;
    HeldWrites &operator=(const HeldWrites &) = delete;
    // Bound to the window's m_held, so a guard must not outlive the window.
    int &m_count;
};

// A best-effort step: a failure skips it.
template <class F> void step(F &&f)
{
    // Only exceptions derived from std::exception are swallowed; any other exception still leaves
    // the step.
    try {
        f();
    } catch (const std::exception &) {
    }
}

// An empty box gives nullopt rather than 0, so linecalc can tell a missing price from a zero
// price.
linecalc::Value valueOf(const vui::KelNumber *box)
{
    if (box->isNull())
        return std::nullopt;
    return box->number();
}

// An invalid or null variant gives a default Currency, one that already holds a Currency is taken
// unchanged, and anything else goes through double.
vtext::Currency currencyOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return vtext::Currency();
    if (v.userType() == qMetaTypeId<vtext::Currency>())
        return v.value<vtext::Currency>();
    return vtext::Currency::fromDouble(v.toDouble());
}

// An invalid or null variant gives an empty string, never the text of a null value.
QString textOf(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// Every amount box is 285 twips high, keeps four decimals and takes at most 18 characters.
vui::KelNumber *numberBox(QWidget *parent, const char *name, int left, int top, int width)
{
    auto *box = vui::placeTwips(new vui::KelNumber(parent), name, left, top, width, 285);
    box->setFormat(kMoneyFormat);
    box->setDecimals(4);
    box->setMaxLength(18);
    // Prices and values go into money columns: one beyond their range shows "#".
    box->setOverflowLimit(vui::KelNumber::kCurrencyLimit);
    return box;
}

// The box's text as the overflow check reads it: "#" for a value that does not fit, also while
// the user is still typing in the box.
QString shownText(const vui::KelNumber *box)
{
    // The negated comparison also catches NaN, since fabs(NaN) <= limit is false, so a NaN value
    // reads as "#" too.
    const std::optional<double> limit = box->overflowLimit();
    if (limit && !box->isNull() && !(std::fabs(box->number()) <= *limit))
        return vui::KelNumber::kOverflowText;
    return box->Text();
}

// A line value box: computed, never typed.
vui::KelNumber *valueBox(QWidget *parent, const char *name, int left, int top, int width)
{
    // It is the plain money box: unlike priceBox, it keeps the money format.
    return numberBox(parent, name, left, top, width);
}

// A unit price box: a price keeps its four decimals (a product's level price 8,7413 shows as
// such), so the value computed from it is the value of the price shown.
vui::KelNumber *priceBox(QWidget *parent, const char *name, int left, int top, int width)
{
    vui::KelNumber *box = numberBox(parent, name, left, top, width);
    // The price pattern replaces the money format set by numberBox.
    box->setFormat(salesdoc::kPricePattern);
    return box;
}

// The cell text of a unit price: the box's value, never the text it shows while it is typed in.
QString priceText(const vui::KelNumber *box)
{
    // An empty box gives an empty cell; otherwise the stored number goes through formatPrice.
    return box->isNull() ? QString() : salesdoc::formatPrice(box->number());
}

vui::KelCombo *comboBox(QWidget *parent, const char *name, int left, int top, int width,
    const QString &sql, const QString &slownik, const QString &emptyText = QString())
{
    // Every combo is 315 twips high; the SQL, dictionary name and empty text are set only when
    // given, so the combo's own defaults hold otherwise.
    auto *combo = vui::placeTwips(new vui::KelCombo(parent), name, left, top, width, 315);
    if (!sql.isEmpty())
        combo->setSql(sql);
    if (!slownik.isEmpty())
        combo->setSlownik(slownik);
    if (!emptyText.isEmpty())
        combo->setEmptyText(emptyText);
    return combo;
}

QLabel *caption(QWidget *parent, const char *name, const QString &text, QWidget *buddy, int left,
    int top, int width)
{
    // Captions are 255 twips high; the buddy may be null for captions of boxes that take no
    // keyboard shortcut.
    return vui::placeTwips(vui::label(parent, nullptr, text, buddy), name, left, top, width, 255);
}

} // namespace

// A top-level window with no Qt parent; the document widget is only passed on to Form_Load, which
// runs after connectHandlers so its guarded writes meet connected handlers.
DokFapoz::DokFapoz(QWidget *dokument)
    : QWidget(nullptr)
{
    setObjectName(QStringLiteral("dokFAPOZ"));
    vui::setWindowTag(this, vui::kTagDokument);
    buildWindow();
    connectHandlers();
    // The filter is installed on the whole application so Ctrl/Alt+Enter and Escape reach
    // eventFilter from any child box; eventFilter then keeps only keys aimed at this window.
    qApp->installEventFilter(this);
    Form_Load(dokument);
}

DokFapoz::~DokFapoz() = default;

void DokFapoz::buildWindow()
{
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint);
    // The window is 8595 by 3105 twips and cannot be resized.
    setFixedSize(vui::twipsToPixels(8595.0), vui::twipsToPixels(3105.0));

    // Row 1: line number, symbol, accounting marker.
    txtPozycja = vui::placeTwips(new QLineEdit(this), "txtPozycja", 120, 360, 600, 285);
    caption(this, "lblPozycja", QStringLiteral("L.p."), nullptr, 120, 120, 600);
    // The tool-tip background colour marks the line number and, below, the three computed value
    // boxes.
    QPalette tip = txtPozycja->palette();
    tip.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    txtPozycja->setPalette(tip);
    // The product symbol takes at most 24 characters.
    txtSymbol = vui::placeTwips(new QLineEdit(this), "txtSymbol", 840, 360, 2400, 285);
    txtSymbol->setMaxLength(24);
    caption(this, "lblSymbol", QStringLiteral("&Symbol produktu"), txtSymbol, 840, 120, 2400);
    // No SQL here: Form_Load sets a query filtered by the program code.
    cmbIndwks = comboBox(this, "cmbIndwks", 3360, 345, 3780, QString(), QStringLiteral("SWWKS"),
        QStringLiteral("(brak)"));
    caption(this, "lblIndwks", QStringLiteral("&Wyróżnik księgowy"), cmbIndwks, 3360, 120, 3780);

    // Row 2: the name and the product picker.
    txtNazPro = vui::placeTwips(new QPlainTextEdit(this), "txtNazPro", 120, 960, 6660, 555);
    txtNazPro->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNazPro->setTabChangesFocus(true);
    PlainTextLimit(txtNazPro, 1024);
    caption(this, "lblNazPro", QStringLiteral("Nazwa &produktu (towaru, usługi)"), txtNazPro, 120,
        720, 6660);
    cmdWpiszPro = vui::placeTwips(new QToolButton(this), "cmdWpiszPro", 6840, 960, 300, 300);
    cmdWpiszPro->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdWpiszPro->setToolTip(QStringLiteral("Wpisz produkt"));

    // Row 3: quantity, unit, price, rate (or currency price), price level.
    txtIlosc = vui::placeTwips(new vui::KelNumber(this), "txtIlosc", 120, 1800, 1200, 285);
    txtIlosc->setFormat(QStringLiteral("General Number"));
    txtIlosc->setMaxLength(18);
    caption(this, "lblIlosc", QStringLiteral("&Ilość"), txtIlosc, 120, 1560, 1200);
    cmbIndjed = comboBox(this, "cmbIndjed", 1440, 1785, 900,
        QStringLiteral("SELECT indjed, indjed FROM swjed ORDER BY indjed"),
        QStringLiteral("SWJED"));
    caption(this, "lblIndjed", QStringLiteral("&J.m."), cmbIndjed, 1440, 1560, 900);
    // The net and gross price boxes share one position; CenaPokaz shows only one of them and makes
    // it the caption's buddy.
    txtCenanet = priceBox(this, "txtCenanet", 2460, 1800, 1400);
    txtCenabr = priceBox(this, "txtCenabr", 2460, 1800, 1400);
    lblCena
        = caption(this, "lblCena", QStringLiteral("&Cena sp.netto"), txtCenanet, 2460, 1560, 1400);
    cmbIndvat = comboBox(this, "cmbIndvat", 3980, 1785, 1200,
        QStringLiteral("SELECT wartosc, indvat FROM swvat ORDER BY wartosc DESC, indvat"),
        QStringLiteral("SWVAT"));
    // The currency price box sits in the rate combo's place, hidden until Form_Load finds a
    // currency document and swaps the two.
    txtCenawal = priceBox(this, "txtCenawal", 3980, 1800, 1200);
    txtCenawal->hide();
    lblStawka = caption(this, "lblStawka", QStringLiteral("St.&VAT"), cmbIndvat, 3980, 1560, 1200);
    // No SQL: Form_Load fills the levels 0 to 3 itself.
    cmbPoziom = comboBox(
        this, "cmbPoziom", 5300, 1785, 1840, QString(), QString(), QStringLiteral("(brak)"));
    caption(this, "lblPoziom", QStringLiteral("P&oziom cen"), cmbPoziom, 5300, 1560, 1840);

    // Row 4: the values, the classification.
    txtWartNetto = valueBox(this, "txtWartNetto", 120, 2400, 1400);
    caption(this, "lblWartNetto", QStringLiteral("Wartość Netto"), nullptr, 120, 2160, 1400);
    txtWartVAT = valueBox(this, "txtWartVAT", 1640, 2400, 1200);
    caption(this, "lblWartVAT", QStringLiteral("Kwota VAT"), nullptr, 1640, 2160, 1200);
    txtWartBrutto = valueBox(this, "txtWartBrutto", 2960, 2400, 1400);
    caption(this, "lblWartBrutto", QStringLiteral("Wartość Brutto"), nullptr, 2960, 2160, 1400);
    // The casts give the initializer list one element type; the three boxes then share the
    // tool-tip palette.
    for (QLineEdit *box : { static_cast<QLineEdit *>(txtWartNetto),
             static_cast<QLineEdit *>(txtWartVAT), static_cast<QLineEdit *>(txtWartBrutto) }) {
        box->setPalette(tip);
    }
    cmbIndksp = comboBox(this, "cmbIndksp", 4480, 2385, 1000,
        QStringLiteral("SELECT indksp, indksp FROM swksp ORDER BY indksp"), QStringLiteral("SWKSP"),
        QStringLiteral("(brak)"));
    caption(this, "lblIndksp", QStringLiteral("&Klasyfikacja"), cmbIndksp, 4480, 2160, 1000);
    // The browse button of this box opens the dajSWKLA picker through txtSymksp_Click.
    txtSymksp = vui::placeTwips(new vui::KelClick(this), "txtSymksp", 5600, 2400, 1540, 285);
    // The box shows the whole symbol ("10.71.11.0"): its button is the small "..." with the
    // caption as its tool tip, as in the product editor.
    txtSymksp->button()->setFixedWidth(vui::twipsToPixels(360.0));
    txtSymksp->setButtonToolTip(QStringLiteral("Wpisz ze słownika..."));
    // The symbol goes into fapoz.Symksp, 20 characters.
    txtSymksp->setMaxLength(20);
    caption(this, "lblSymksp", QStringLiteral("Nr s&tatystyczny"), txtSymksp, 5600, 2160, 1540);

    // Row 5: the values in the document currency, never shown.
    txtWartNettoWal = valueBox(this, "txtWartNettoWal", 120, 2760, 1400);
    txtWartVATWal = valueBox(this, "txtWartVATWal", 1640, 2760, 1200);
    txtWartBruttoWal = valueBox(this, "txtWartBruttoWal", 2960, 2760, 1400);
    for (QWidget *box : { txtWartNettoWal, txtWartVATWal, txtWartBruttoWal }) {
        box->setEnabled(false);
        box->hide();
    }

    // The button strip.
    cmdZamknij = vui::placeTwips(vui::button(this, "cmdZamknij", QStringLiteral("Z&amknij")),
        "cmdZamknij", 7260, 120, 1215, 375);
    cmdNowa = vui::placeTwips(
        vui::button(this, "cmdNowa", QStringLiteral("&Nowa")), "cmdNowa", 7260, 600, 1215, 375);
    cmdDodaj = vui::placeTwips(
        vui::button(this, "cmdDodaj", QStringLiteral("&Dodaj")), "cmdDodaj", 7260, 1080, 1215, 375);
    // "Dodaj" stays disabled until WpiszSWPRO takes a product in.
    cmdDodaj->setEnabled(false);
    vui::fitTexts(this);
}

void DokFapoz::connectHandlers()
{
    // Wraps a member handler into a slot that does nothing while m_held is above zero, which is
    // how HeldWrites keeps the window's own writes from re-entering the computation.
    auto unheld = [this](auto handler) {
        return [this, handler] {
            if (m_held == 0)
                (this->*handler)();
        };
    };
    // A change of quantity or rate only recomputes the values; the price handlers also match the
    // price level.
    connect(txtIlosc, &vui::KelNumber::valueChanged, this, unheld(&DokFapoz::ObliczWartosc));
    connect(cmbIndvat, &vui::KelCombo::valueChanged, this, unheld(&DokFapoz::ObliczWartosc));
    connect(txtCenanet, &vui::KelNumber::valueChanged, this, unheld(&DokFapoz::txtCenanet_Change));
    connect(txtCenabr, &vui::KelNumber::valueChanged, this, unheld(&DokFapoz::txtCenabr_Change));
    connect(txtCenawal, &vui::KelNumber::valueChanged, this, unheld(&DokFapoz::txtCenawal_Change));
    connect(cmbPoziom, &vui::KelCombo::valueChanged, this, unheld(&DokFapoz::PoziomZmiana));
    // Button clicks and browse requests are not wrapped: they come only from the user.
    connect(cmdWpiszPro, &QToolButton::clicked, this, &DokFapoz::cmdWpiszPro_Click);
    connect(txtSymksp, &vui::KelClick::browseClicked, this, &DokFapoz::txtSymksp_Click);
    connect(cmdZamknij, &QPushButton::clicked, this, &DokFapoz::cmdZamknij_Click);
    connect(cmdNowa, &QPushButton::clicked, this, &DokFapoz::cmdNowa_Click);
    // Ctrl+Enter or Alt+Enter in eventFilter reaches the same method.
    connect(cmdDodaj, &QPushButton::clicked, this, &DokFapoz::WpiszPozycje);
    // In the two dictionary-backed combos, the Insert key opens the matching dictionary window
    // through dictionaryKey.
    connect(cmbIndwks, &vui::KelCombo::keyDown, this,
        [this](int key, Qt::KeyboardModifiers) { dictionaryKey(QStringLiteral("sloSWWKS"), key); });
    connect(cmbIndksp, &vui::KelCombo::keyDown, this,
        [this](int key, Qt::KeyboardModifiers) { dictionaryKey(QStringLiteral("sloSWKSP"), key); });
}

// ---- loading --------------------------------------------------------------------------------

void DokFapoz::Form_Load(QWidget *dokument)
{
    // With no document given, the window falls back to the open window named dokFADOK.
    m_document = dokument;
    if (!m_document)
        m_document = vui::windows().find(QStringLiteral("dokFADOK"));
    // Each loading step is independent: one that throws is skipped and the rest still run.
    step([&] {
        for (QWidget *box : std::initializer_list<QWidget *> {
                 txtPozycja, txtWartBrutto, txtWartNetto, txtWartVAT, txtNazPro })
            ControlEnable(box, false);
    });
    step([&] {
        // Held so that refilling the level list does not run PoziomZmiana, which would write a
        // price into the empty line.
        const HeldWrites held(m_held);
        cmbPoziom->Clear();
        // Levels 0 to 3, the same range setParPozCen accepts; the null value that follows leaves
        // no level chosen.
        for (int level = 0; level <= 3; ++level)
            cmbPoziom->AddEntry(level, linecalc::levelName(level));
        cmbPoziom->setValue(QVariant());
    });
    // Each combo refreshes in its own step, so one failing query leaves the others loaded.
    for (vui::KelCombo *combo : { cmbIndvat, cmbIndjed, cmbIndksp }) {
        step([&] {
            combo->setDatabase(BaseDatabase);
            combo->Refresh();
        });
    }
    step([&] {
        cmbIndwks->setDatabase(BaseDatabase);
        // The marker list holds only the rows whose Indprg equals ProgramKod.
        cmbIndwks->setSql(
            QStringLiteral("SELECT indwks, CONCAT(nazwa, ' (', indwks, ')') FROM swwks "
                           "WHERE Indprg = ? ORDER BY indwks"),
            { ProgramKod });
        cmbIndwks->Refresh();
        cmbIndwks->setValue(QVariant());
    });
    // The kind is cached here; documentKind returns it whenever the document has no cmbDok.
    m_kind = documentKind();
    // In a currency document the rate combo is hidden and the currency price box takes its
    // caption, which shows "Cena " plus m_parWaluta; cmdNowa_Click sets that caption again.
    if (linecalc::walutowy(m_kind)) {
        step([&] {
            txtCenawal->show();
            cmbIndvat->hide();
            lblStawka->setText(QStringLiteral("Cena ") + m_parWaluta);
            lblStawka->setBuddy(txtCenawal);
        });
        step([&] {
            // The code "0" is chosen and then read back: if no entry has that code, the text
            // differs or the value is invalid, and the warning is shown.
            cmbIndvat->setText(QStringLiteral("0"));
            // A missing code "0" counts as a non-zero rate: the warning asks for that rate.
            const QVariant rate = cmbIndvat->Value();
            if (cmbIndvat->Text() != QLatin1String("0") || !rate.isValid() || rate.toDouble() != 0)
                vui::msgBox(kZeroRateWarning, vui::Buttons::Ok, vui::Icon::Exclamation,
                    vui::Answer::NoAnswer, QString(), this);
        });
    } else {
        // Outside currency documents the exchange rate passed to the price handlers is 0.
        m_parKurs = 0;
    }
    step([&] { CenaPokaz(); });
    PointerDefault();
}

void DokFapoz::CenaPokaz()
{
    // A gross register (reg().brutto) has the user type the gross price and hides the net box;
    // otherwise the net price is typed and the gross box is hidden.
    if (reg().brutto) {
        lblCena->setText(QStringLiteral("&Cena sp.brutto"));
        lblCena->setBuddy(txtCenabr);
        txtCenabr->show();
        txtCenanet->hide();
    } else {
        lblCena->setText(QStringLiteral("&Cena sp.netto"));
        lblCena->setBuddy(txtCenanet);
        txtCenanet->show();
        txtCenabr->hide();
    }
}

// ---- the protocol -------------------------------------------------------------------------

void DokFapoz::setParPozCen(const QVariant &level)
{
    // Anything that is not a whole number from 0 to 3 becomes level 0: "2" gives 2, "5" or "x"
    // gives 0.
    bool ok = false;
    const int l = level.toInt(&ok);
    m_parPozCen = ok && l >= 0 && l <= 3 ? l : 0;
}

void DokFapoz::setParKurs(double rate)
{
    // A zero, negative or NaN rate is stored as 0, since rate > 0 is false for each of them.
    m_parKurs = rate > 0 ? rate : 0.0;
}

void DokFapoz::setParWaluta(const QString &currency)
{
    // Used in the "Cena " caption of the currency price.
    m_parWaluta = currency;
}

void DokFapoz::cmdNowa_Click()
{
    step([&] {
        // The handlers are held while the boxes empty: a cleared level list must not put the
        // previous product's base price into the new line.
        const HeldWrites held(m_held);
        FormClear(this);
    });
    // FormClear empties the rate, so a currency document gets its code "0" back.
    if (linecalc::walutowy(m_kind))
        step([&] { cmbIndvat->setText(QStringLiteral("0")); });
    // The currency box is visible only in currency documents, so only those get the caption again.
    if (!txtCenawal->isHidden())
        step([&] { lblStawka->setText(QStringLiteral("Cena ") + m_parWaluta); });
    step([&] { ControlEnable(txtNazPro, false); });
    // A new line needs a product from the picker before it can be added.
    cmdDodaj->setEnabled(false);
}

void DokFapoz::WpiszSWPRO(dao::Recordset &rst)
{
    // The whole take-in runs under Trapped, labelled with the window title and method name.
    Trapped(windowTitle() + QStringLiteral(":WpiszSWPRO"), [&] {
        // m_pozIndpro is what the check and the grid's Indpro column read later.
        m_pozIndpro = RstToNumber(rst, QStringLiteral("Indpro")).toInt();
        txtSymbol->setText(textOf(RstToText(rst, QStringLiteral("Symbol"))));
        txtNazPro->setPlainText(textOf(RstToText(rst, QStringLiteral("nazwa"))));
        cmbIndjed->setValue(RstToText(rst, QStringLiteral("indjed")));
        // When the rate combo is hidden, that is in a currency document, the product's own rate is
        // ignored and code "0" is used.
        if (!cmbIndvat->isHidden())
            cmbIndvat->setText(textOf(RstToText(rst, QStringLiteral("indvat"))));
        else
            cmbIndvat->setText(QStringLiteral("0"));
        // The product's prices are cached for PoziomZmiana and UstawPoziom; without them a level
        // change would price the line from the previous product.
        m_prices.cenanet = currencyOf(RstToNumber(rst, QStringLiteral("Cenanet")));
        m_prices.cenabr = currencyOf(RstToNumber(rst, QStringLiteral("Cenabr")));
        m_prices.cenanet1 = currencyOf(RstToNumber(rst, QStringLiteral("Cenanet1")));
        m_prices.cenanet2 = currencyOf(RstToNumber(rst, QStringLiteral("Cenanet2")));
        m_prices.cenanet3 = currencyOf(RstToNumber(rst, QStringLiteral("Cenanet3")));
        // The buyer's level applies its price even when the list already shows that level (a
        // second product taken into the same line).
        {
            // Held so that setting the level does not run PoziomZmiana here; the explicit call
            // below then runs it exactly once, changed value or not.
            const HeldWrites held(m_held);
            cmbPoziom->setValue(m_parPozCen);
        }
        PoziomZmiana();
        cmbIndksp->setValue(RstToText(rst, QStringLiteral("indksp")));
        txtSymksp->setText(textOf(RstToText(rst, QStringLiteral("Symksp"))));
        const QString marker = WyroznikGrupy(m_pozIndpro);
        // An empty group marker clears the choice instead of choosing an empty code.
        cmbIndwks->setValue(marker.isEmpty() ? QVariant() : QVariant(marker));
        txtIlosc->setFocus();
        bool unitEditable = false;
        // Returns whether the name may be edited and, through unitEditable, whether the unit may
        // be.
        const bool nameEditable = ProduktEdycjaFlagi(m_pozIndpro, unitEditable);
        ControlEnable(txtNazPro, nameEditable);
        ControlEnable(cmbIndjed, unitEditable);
        // The line now has a product, so "Dodaj" is enabled.
        cmdDodaj->setEnabled(true);
    });
}

void DokFapoz::WpiszSWKLA(dao::Recordset &rst)
{
    // The busy cursor lasts until the method returns.
    vui::BusyCursor busy;
    step([&] { cmbIndksp->setValue(RstToText(rst, QStringLiteral("Indksp"))); });
    step([&] { txtSymksp->setText(textOf(RstToText(rst, QStringLiteral("Symksp")))); });
}

void DokFapoz::RejestrChange()
{
    // A change of register closes the window as "Zamknij" does.
    cmdZamknij_Click();
}

void DokFapoz::BaseChange()
{
    // A change of base closes the window as "Zamknij" does.
    cmdZamknij_Click();
}

void DokFapoz::cmdZamknij_Click()
{
    // Guards re-entry: unloadSteps sets m_unloading, so a close event raised while unloading
    // returns early.
    if (m_unloading)
        return;
    unloadSteps();
    vui::unloadWindow(this);
}

void DokFapoz::unloadSteps()
{
    m_unloading = true;
    // The document window is looked up before the steps, which then hand the focus back to it.
    QWidget *dok = DokParent();
    step([&] {
        // The focus goes back to the document's gridPoz.
        if (auto *grid = documentGrid("gridPoz"))
            grid->setFocus();
    });
    step([&] {
        // An open product picker closes with this window.
        if (QWidget *picker = vui::windows().find(QStringLiteral("dajSWPRO")))
            vui::unloadWindow(picker);
    });
    step([&] {
        if (dok) {
            dok->activateWindow();
            dok->setFocus();
        }
    });
}

void DokFapoz::closeEvent(QCloseEvent *event)
{
    // The close is always accepted.
    event->accept();
    QWidget::closeEvent(event);
    // When "Zamknij" started the close, the unloading has already been done.
    if (m_unloading)
        return;
    // The close box unloads the window as "Zamknij" does: the next opening starts afresh.
    unloadSteps();
    // Removed from the window list and deleted later, so the next opening builds a new window.
    vui::windows().remove(this);
    deleteLater();
}

bool DokFapoz::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are handled; every other event passes on untouched.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *target = qobject_cast<QWidget *>(watched);
    // Keys aimed at other windows, or sent while this window is hidden, pass on.
    if (!target || target->window() != this || !isVisible())
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is masked off, so Ctrl with the keypad Enter counts like Ctrl+Return.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && (mods == Qt::ControlModifier || mods == Qt::AltModifier)) {
        // "Dodaj" whether or not its button is enabled: the checks refuse an incomplete line.
        WpiszPozycje();
        return true;
    }
    // Only a bare Escape closes the window; Escape with a modifier passes on.
    if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        cmdZamknij_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- pickers and dictionaries ---------------------------------------------------------------

namespace {

// The product the typed symbol names: the one of that symbol (letter case aside), else the first
// whose symbol begins with it (* and ? as in the pickers' symbol box); 0 for none.
qint32 productOfSymbol(const QString &typed)
{
    // Surrounding blanks are trimmed first, and a blank symbol names no product.
    const QString symbol = typed.trimmed();
    if (symbol.isEmpty())
        return 0;
    try {
        // The query appends "*" and escapes through likePattern, then orders exact matches first,
        // ignoring case: typing "ab" with "ABC" and "AB" present gives "AB"; typing "x" with "XB"
        // and "XA" gives "XA".
        return BaseDatabase
            .scalar(QStringLiteral("SELECT indpro FROM swpro WHERE symbol LIKE ? ESCAPE '\\' "
                                   "ORDER BY upper(symbol) = upper(?) DESC, symbol LIMIT 1"),
                { dao::likePattern(symbol + QLatin1Char('*')), symbol })
            .toInt();
    } catch (const std::exception &) {
        // A failing query counts as no product.
        return 0;
    }
}

} // namespace

void DokFapoz::cmdWpiszPro_Click()
{
    // The picker opens on the product whose symbol the user typed beside the button, else on the
    // line's product.
    const qint32 typed = productOfSymbol(txtSymbol->text());
    // A product found from the typed symbol wins over the line's product; when both are 0, the
    // picker opens without choosing a row.
    const qint32 row = typed > 0 ? typed : m_pozIndpro;
    if (QWidget *picker = PickerShowByName(QStringLiteral("dajSWPRO"), this,
            [&](vui::PickerWindow &p) {
                if (row > 0)
                    p.KarSetRow(row);
            }))
        m_dajSWPRO = picker;
}

void DokFapoz::txtSymksp_Click()
{
    // The current classification is handed to the picker as its starting kind.
    const QVariant kind = cmbIndksp->Value();
    PickerShowByName(QStringLiteral("dajSWKLA"), this,
        [&](vui::PickerWindow &p) { p.StartIndksp(kind.isValid() ? kind : QVariant()); });
}

void DokFapoz::dictionaryKey(const QString &name, int key)
{
    // Only the Insert key opens a dictionary.
    if (key != Qt::Key_Insert)
        return;
    step([&] { SlownikShowByName(name, this, ProgramKod); });
}

// ---- database look-ups ------------------------------------------------------------------------

void DokFapoz::OdczytCen(qint32 indpro)
{
    // Reset first, so a missing row or a failing query leaves every price empty, never the
    // previous product's.
    m_prices = linecalc::ProductPrices();
    try {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT Cenanet, Cenabr, Cenanet1, Cenanet2, Cenanet3 FROM swpro "
                           "WHERE indpro = ?"),
            { indpro });
        if (!rs.eof()) {
            m_prices.cenanet = currencyOf(RstToNumber(rs, QStringLiteral("Cenanet")));
            m_prices.cenabr = currencyOf(RstToNumber(rs, QStringLiteral("Cenabr")));
            m_prices.cenanet1 = currencyOf(RstToNumber(rs, QStringLiteral("Cenanet1")));
            m_prices.cenanet2 = currencyOf(RstToNumber(rs, QStringLiteral("Cenanet2")));
            m_prices.cenanet3 = currencyOf(RstToNumber(rs, QStringLiteral("Cenanet3")));
        }
        rs.close();
    } catch (const std::exception &) {
        m_prices = linecalc::ProductPrices();
    }
}

// A missing rate needs no classification, while a failing query answers true so the check still
// asks for one.
bool DokFapoz::WymagaKlasyfikacji(const QString &indvat)
{
    try {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT Wymksp FROM swvat WHERE indvat = ?"), { indvat });
        if (rs.eof())
            return false;
        const QVariant flag = rs.value(QStringLiteral("Wymksp"));
        return flag.isValid() && !flag.isNull() && flag.toInt() != 0;
    } catch (const std::exception &) {
        return true;
    }
}

// The marker is the one of the product's group; a missing product or group, or a failing query,
// gives an empty string.
QString DokFapoz::WyroznikGrupy(qint32 indpro)
{
    try {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT swgpr.Indwks FROM swpro INNER JOIN swgpr ON swpro.indgpr = "
                           "swgpr.indgpr WHERE swpro.indpro = ?"),
            { indpro });
        if (rs.eof())
            return QString();
        return textOf(rs.value(0));
    } catch (const std::exception &) {
        return QString();
    }
}

// ---- the computation ------------------------------------------------------------------------

linecalc::Register DokFapoz::reg() const
{
    return linecalc::Register::from(SpRejestrBiezacy.PodstawaVAT, SpRejestrBiezacy.SposobVAT);
}

QString DokFapoz::documentKind() const
{
    // The parent document is preferred and the window given to Form_Load is the fallback.
    QWidget *dok = DokParent() ? DokParent() : m_document.data();
    if (!dok)
        return m_kind;
    // The combo's value is preferred, and its text is used when the value is null.
    if (auto *kel = dok->findChild<vui::KelCombo *>(QStringLiteral("cmbDok"))) {
        const QVariant v = kel->Value();
        return v.isValid() && !v.isNull() ? v.toString() : kel->Text();
    }
    if (auto *combo = dok->findChild<QComboBox *>(QStringLiteral("cmbDok")))
        return combo->currentText();
    return m_kind;
}

// With no document or no tabPoz tab widget the tab is 0; WpiszPozycje treats index 1 as the
// corrections tab.
int DokFapoz::documentTab() const
{
    QWidget *dok = DokParent();
    if (!dok)
        return 0;
    auto *tab = dok->findChild<QTabWidget *>(QStringLiteral("tabPoz"));
    return tab ? tab->currentIndex() : 0;
}

vui::FlexGrid *DokFapoz::documentGrid(const char *name) const
{
    QWidget *dok = DokParent();
    return dok ? dok->findChild<vui::FlexGrid *>(QString::fromLatin1(name)) : nullptr;
}

linecalc::LineState DokFapoz::readLine() const
{
    linecalc::LineState line;
    line.ilosc = valueOf(txtIlosc);
    line.cenanet = valueOf(txtCenanet);
    line.cenabr = valueOf(txtCenabr);
    line.cenawal = valueOf(txtCenawal);
    // With no rate chosen, stawka keeps the LineState default.
    if (cmbIndvat->listIndex() >= 0) {
        // A chosen rate whose percentage is empty counts as 0.
        const QVariant rate = cmbIndvat->Value();
        line.stawka = rate.isValid() && !rate.isNull() ? rate.toDouble() : 0.0;
    }
    line.wartNetto = valueOf(txtWartNetto);
    line.wartVAT = valueOf(txtWartVAT);
    line.wartBrutto = valueOf(txtWartBrutto);
    line.wartNettoWal = valueOf(txtWartNettoWal);
    line.wartVATWal = valueOf(txtWartVATWal);
    line.wartBruttoWal = valueOf(txtWartBruttoWal);
    return line;
}

void DokFapoz::writeHeld(vui::KelNumber *box, const linecalc::Value &value)
{
    // An equal value is not written again: rewriting the box the user types in would reset
    // the text under the cursor.
    if (valueOf(box) == value)
        return;
    // Held only around the actual write, so writing one box never starts a computation halfway
    // through writeLine.
    const HeldWrites held(m_held);
    step([&] { box->setValue(value ? QVariant(*value) : QVariant()); });
}

void DokFapoz::writeLine(const linecalc::LineState &line)
{
    // Prices are written before values; each write is held, so no handler sees a half-written
    // line.
    writeHeld(txtCenanet, line.cenanet);
    writeHeld(txtCenabr, line.cenabr);
    writeHeld(txtCenawal, line.cenawal);
    writeHeld(txtWartNetto, line.wartNetto);
    writeHeld(txtWartVAT, line.wartVAT);
    writeHeld(txtWartBrutto, line.wartBrutto);
    writeHeld(txtWartNettoWal, line.wartNettoWal);
    writeHeld(txtWartVATWal, line.wartVATWal);
    writeHeld(txtWartBruttoWal, line.wartBruttoWal);
}

// Quantity or rate changes only recompute the values; the price level is left as it is.
void DokFapoz::ObliczWartosc()
{
    step([&] {
        linecalc::LineState line = readLine();
        linecalc::ObliczWartosc(line, reg());
        writeLine(line);
    });
}

void DokFapoz::txtCenanet_Change()
{
    step([&] {
        linecalc::LineState line = readLine();
        // When linecalc rejects the change, nothing is written back and the level is not matched.
        if (!linecalc::CenanetZmiana(line, reg(), m_parKurs))
            return;
        writeLine(line);
        UstawPoziom();
    });
}

void DokFapoz::txtCenabr_Change()
{
    step([&] {
        linecalc::LineState line = readLine();
        if (!linecalc::CenabrZmiana(line, reg(), m_parKurs))
            return;
        writeLine(line);
        UstawPoziom();
    });
}

void DokFapoz::txtCenawal_Change()
{
    step([&] {
        linecalc::LineState line = readLine();
        // Whether the document is a currency one is read afresh from the document, not from
        // m_kind.
        linecalc::CenawalZmiana(line, reg(), m_parKurs, linecalc::walutowy(documentKind()));
        writeLine(line);
        UstawPoziom();
    });
}

void DokFapoz::UstawPoziom()
{
    step([&] {
        // The level is derived from the boxes and the cached prices; nullopt clears the choice,
        // and holding keeps PoziomZmiana from writing a price back.
        const linecalc::Level level = linecalc::UstawPoziom(readLine(), m_prices, reg());
        const HeldWrites held(m_held);
        step([&] { cmbPoziom->setValue(level ? QVariant(*level) : QVariant()); });
    });
}

void DokFapoz::PoziomZmiana()
{
    try {
        const QVariant v = cmbPoziom->Value();
        const linecalc::Level level
            = v.isValid() && !v.isNull() ? linecalc::Level(v.toInt()) : std::nullopt;
        const linecalc::Register r = reg();
        // The level's price takes the line's current rate, which matters when it is turned into a
        // gross price.
        const linecalc::Value price = linecalc::PoziomCena(level, m_prices, r, readLine().stawka);
        // Not held: the price box's own handler recomputes the line and matches the level.
        vui::KelNumber *box = r.brutto ? txtCenabr : txtCenanet;
        const bool same = valueOf(box) == price;
        // Written unheld, so a changed price runs its change handler.
        box->setValue(price ? QVariant(*price) : QVariant());
        // An equal price raises no change: the line and the level are still brought up to date.
        if (same)
            r.brutto ? txtCenabr_Change() : txtCenanet_Change();
    } catch (const std::exception &) {
        // If anything throws, the caption shows level 0's name and both prices are emptied, all
        // held so no handler runs.
        const HeldWrites held(m_held);
        step([&] { cmbPoziom->setText(linecalc::levelName(0)); });
        step([&] { txtCenanet->setValue(QVariant()); });
        step([&] { txtCenabr->setValue(QVariant()); });
    }
}

// ---- hand-back ----------------------------------------------------------------------------------

void DokFapoz::WpiszPozycje()
{
    // The kind is read once, afresh, and used for the check and the grid routing below.
    const QString kind = documentKind();
    std::optional<linecalc::Refusal> refusal;
    try {
        linecalc::LineCheck check;
        check.nazwa = txtNazPro->toPlainText();
        // Every amount of the line that goes into a money column, the currency values and the
        // unit prices included: a line that could not be stored is refused here.
        check.shownValues
            = { shownText(txtWartNetto), shownText(txtWartVAT), shownText(txtWartBrutto),
                  shownText(txtWartNettoWal), shownText(txtWartVATWal), shownText(txtWartBruttoWal),
                  shownText(txtCenanet), shownText(txtCenabr), shownText(txtCenawal) };
        check.indpro = m_pozIndpro;
        check.ilosc = valueOf(txtIlosc);
        check.kind = kind;
        check.cenanet = valueOf(txtCenanet);
        check.cenabr = valueOf(txtCenabr);
        check.stawkaKod = cmbIndvat->listIndex() >= 0 ? cmbIndvat->Text() : QString();
        check.klasyfikacja = textOf(cmbIndksp->Value());
        check.symksp = txtSymksp->Text();
        // The check is given the look-up itself rather than an answer, so it can ask about the
        // chosen rate code.
        check.wymagaKlasyfikacji = &DokFapoz::WymagaKlasyfikacji;
        refusal = linecalc::SprawdzPozycje(check);
    } catch (const std::exception &) {
        // No message is shown: the line simply stays in the window.
        return; // a check that cannot be evaluated refuses the line
    }
    if (refusal) {
        vui::msgBox(refusal->message, vui::Buttons::Ok,
            refusal->icon == linecalc::CheckIcon::Exclamation ? vui::Icon::Exclamation
                                                              : vui::Icon::Information,
            vui::Answer::NoAnswer, QString(), this);
        // The focus name "cena" means whichever price box is shown; any other name is looked up
        // among the window's children, and a disabled target gets no focus.
        QWidget *focus = nullptr;
        if (refusal->focus == QLatin1String("cena"))
            focus = reg().brutto ? static_cast<QWidget *>(txtCenabr) : txtCenanet;
        else if (!refusal->focus.isEmpty())
            focus = findChild<QWidget *>(refusal->focus);
        if (focus && focus->isEnabled())
            step([&] { focus->setFocus(); });
        return;
    }

    // The currency price enters the grid at two decimals; its handler follows the rounding.
    step([&] {
        // The currency price is rounded to two decimals and written unheld, so its handler runs on
        // the rounded value.
        const linecalc::Value rounded = linecalc::roundCurrencyPrice(valueOf(txtCenawal));
        txtCenawal->setValue(rounded ? QVariant(*rounded) : QVariant());
    });
    // In a currency document the handler is called again, so the values follow the rounded price
    // even when rounding changed nothing.
    if (linecalc::walutowy(kind))
        step([&] { txtCenawal_Change(); });

    // When the parent is not a SalesDocumentEditor, no row is written and nothing is summed.
    auto *editor = dynamic_cast<vui::SalesDocumentEditor *>(DokParent());
    const QString pozycja = txtPozycja->text();
    const bool tabKor = documentTab() == 1;
    vui::FlexGrid *gridPoz = documentGrid("gridPoz");
    vui::FlexGrid *gridKor = documentGrid("gridKor");
    // A line that has a number and is entered on the corrections tab goes into gridKor; any other
    // line goes into gridPoz.
    vui::FlexGrid *target = !pozycja.isEmpty() && tabKor ? gridKor : gridPoz;
    auto writeInto = [&](vui::FlexGrid *grid) {
        if (!editor || !grid)
            return;
        qint32 row = 0;
        // WstawWiersz reports the row it inserted through row.
        step([&] { editor->WstawWiersz(grid, pozycja, row); });
        step([&] { WierszWypelnij(grid, row); });
    };
    writeInto(target);
    // Correction kinds also copy the line into gridKor: with no number on tab 0 or 1, the target
    // is gridPoz and gridKor follows; with a number on tab 1 the target is already gridKor; with a
    // number on tab 0 only gridPoz gets it.
    if (linecalc::korekta(kind) && (pozycja.isEmpty() || tabKor) && target != gridKor)
        writeInto(gridKor);
    // The totals are recomputed once, after every grid has its row.
    if (editor)
        step([&] { editor->SumujWartosc(); });

    step([&] {
        // Held so that clearing the boxes runs no computation or level handler.
        const HeldWrites held(m_held);
        FormClear(this);
    });
    // The three value boxes are emptied again, each in its own step.
    for (vui::KelNumber *box : { txtWartBrutto, txtWartVAT, txtWartNetto })
        step([&] { box->setValue(QVariant()); });
    // The next line must take a new product before "Dodaj" works.
    m_pozIndpro = 0;
    step([&] { ControlEnable(txtNazPro, false); });
    cmdDodaj->setEnabled(false);
    // The next line starts with its product's symbol: disabling "Dodaj", which had the focus,
    // would otherwise hand it to whichever box follows in the tab order.
    step([&] {
        if (txtSymbol->isEnabled() && txtSymbol->isVisibleTo(this))
            txtSymbol->setFocus();
    });
    PointerDefault();
}

void DokFapoz::WierszWypelnij(vui::FlexGrid *grid, qint32 row)
{
    // Each cell is set in its own step, so a missing column skips only that cell.
    const auto set = [grid](const QString &caption, const QString &text) {
        step([&] { GridCellSet(grid, caption, text); });
    };
    // "L.p." is the row's index: the grids keep the line number equal to it.
    set(QStringLiteral("L.p."), QLatin1Char(' ') + QString::number(row - 1));
    set(QStringLiteral("Indpro"), QString::number(m_pozIndpro));
    set(QStringLiteral("Nazwa towaru, usługi"), txtNazPro->toPlainText());
    set(QStringLiteral("Symbol"), txtSymbol->text());
    set(QStringLiteral("Ilość"), vtext::cstr(txtIlosc->Value()));
    set(QStringLiteral("J.m."), textOf(cmbIndjed->Value()));
    set(QStringLiteral("Cena netto"), priceText(txtCenanet));
    set(QStringLiteral("Cena brutto"), priceText(txtCenabr));
    set(QStringLiteral("Cena euro"), priceText(txtCenawal));
    set(QStringLiteral("St.VAT"), cmbIndvat->Text());
    set(QStringLiteral("Wartość netto"), txtWartNetto->Text());
    set(QStringLiteral("Kwota VAT"), txtWartVAT->Text());
    set(QStringLiteral("Wartość brutto"), txtWartBrutto->Text());
    set(QStringLiteral("Klasyfikacja"), textOf(cmbIndksp->Value()));
    set(QStringLiteral("Nr statystyczny"), txtSymksp->Text());
    set(QStringLiteral("Wyróżnik"), textOf(cmbIndwks->Value()));
    set(QStringLiteral("Netto waluta"), txtWartNettoWal->Text());
    set(QStringLiteral("VAT waluta"), txtWartVATWal->Text());
    set(QStringLiteral("Brutto waluta"), txtWartBruttoWal->Text());
}
