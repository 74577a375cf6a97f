/*
 * Edits one swpro product row on four tabs: name and prices, price calculation, picture and notes.
 * The constructor builds the widgets, fills the dictionary combos and starts the record-editor
 * protocol. Every price box is registered with m_prices, which recomputes the related prices;
 * showPrices copies its values back with m_filling raised, so the boxes' own handlers do not feed
 * the change back in. KarOdczyt loads the row into the boxes and m_prices and remembers it as
 * storedRow. KarZapisz writes inside a transaction, and only while the stored row still equals
 * storedRow. The picture's path travels as picRysunek's tool tip.
 */
#include "master_data/dokswpro.h"

#include "core/connection.h"
#include "core/pointer.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "core/user.h"
#include "forms_common/controls.h"
#include "forms_common/records.h"
#include "master_data/picture.h"
#include "platform/text/currency.h"
#include "platform/ui/cursor.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>

namespace {

// Display format of every box built by numberBox, which also sets four decimals.
const QString kPriceFormat = QStringLiteral("#,##0.00##");

// A best-effort step: a failure skips it.
template <class F> void step(F &&f)
{
    // Only std::exception and types derived from it are swallowed; any other exception still
    // propagates.
    try {
        f();
    } catch (const std::exception &) {
    }
}

// True when both sides are empty, or both are set and hold the same number; an empty box against a
// set value gives false. showPrices uses it to skip boxes that already show their value, so their
// changed flag is not raised for nothing.
bool sameValue(const vui::KelNumber *box, const prices::Value &v)
{
    if (box->isNull() || !v)
        return box->isNull() == !v;
    return box->number() == *v;
}

// Builds a price box 285 twips high with the shared format and four decimals.
vui::KelNumber *numberBox(QWidget *parent, const char *name, int left, int top, int width)
{
    auto *box = vui::placeTwips(new vui::KelNumber(parent), name, left, top, width, 285);
    box->setFormat(kPriceFormat);
    box->setDecimals(4);
    return box;
}

// Builds a combo 315 twips high filled by sql. The empty-entry text is set only when one is given,
// as for the optional Klasyfikacja and Grupa rabatowa combos.
vui::KelCombo *comboBox(QWidget *parent, const char *name, int left, int top, int width,
    const QString &sql, const QString &slownik, const QString &emptyText = QString())
{
    auto *combo = vui::placeTwips(new vui::KelCombo(parent), name, left, top, width, 315);
    combo->setSql(sql);
    combo->setSlownik(slownik);
    if (!emptyText.isEmpty())
        combo->setEmptyText(emptyText);
    return combo;
}

} // namespace

DokSwpro::DokSwpro(QWidget *parent)
    : RecordEditorWindow(parent)
{
    buildWindow();
    // Loading: each step is skipped without a message when it fails.
    for (vui::KelCombo *combo : { cmbGrupa, cmbJedn, cmbStawka, cmbKlasyf, cmbIndgrb }) {
        step([&] {
            combo->setDatabase(BaseDatabase);
            combo->Refresh();
        });
    }
    // Hands the key box and the save and cancel buttons to the record-editor protocol.
    protocolStart(txtIndpro, cmdZapisz, cmdAnuluj);
    PointerDefault();
}

void DokSwpro::buildWindow()
{
    setWindowTitle(QStringLiteral("Produkt"));
    // The window has a fixed size of 7380 by 4995 twips, turned into pixels.
    setFixedSize(vui::twipsToPixels(7380.0), vui::twipsToPixels(4995.0));

    tabSWKON = vui::placeTwips(new QTabWidget(this), "tabSWKON", 120, 120, 7140, 4080);
    auto *pageNazwa = new QWidget;
    auto *pageKalkulacja = new QWidget;
    auto *pageRysunek = new QWidget;
    auto *pageNotatki = new QWidget;
    tabSWKON->addTab(pageNazwa, QStringLiteral("&Nazwa"));
    tabSWKON->addTab(pageKalkulacja, QStringLiteral("&Kalkulacja ceny"));
    tabSWKON->addTab(pageRysunek, QStringLiteral("&Rysunek"));
    tabSWKON->addTab(pageNotatki, QStringLiteral("N&otatki"));
    buildNamePage(pageNazwa);
    buildPricePage(pageKalkulacja);
    buildPicturePage(pageRysunek);

    txtUwagi = vui::placeTwips(new QPlainTextEdit(pageNotatki), "txtUwagi", 120, 120, 6780, 3420);
    txtUwagi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PlainTextLimit(txtUwagi, 255);

    cbAktywny = vui::placeTwips(
        new QCheckBox(QStringLiteral("&Aktywny"), this), "cbAktywny", 120, 4380, 2000, 285);
    cmdZapisz = vui::placeTwips(vui::button(this, "cmdZapisz", QStringLiteral("&Zapisz")),
        "cmdZapisz", 4560, 4320, 1215, 375);
    cmdAnuluj = vui::placeTwips(vui::button(this, "cmdAnuluj", QStringLiteral("Anuluj")),
        "cmdAnuluj", 5940, 4320, 1215, 375);
    vui::fitTexts(this);
}

void DokSwpro::buildNamePage(QWidget *page)
{
    txtIndpro = vui::placeTwips(new QLineEdit(page), "txtIndpro", 1740, 120, 1080, 285);
    vui::placeTwips(
        vui::label(page, nullptr, QStringLiteral("Numer")), "lblIndpro", 120, 150, 1560, 255);
    txtSymbol = vui::placeTwips(new QLineEdit(page), "txtSymbol", 3960, 120, 2940, 285);
    txtSymbol->setMaxLength(24);
    vui::placeTwips(vui::label(page, nullptr, QStringLiteral("&Symbol"), txtSymbol), "lblSymbol",
        2940, 150, 960, 255);

    cmbGrupa = comboBox(page, "cmbGrupa", 1740, 510, 5160,
        QStringLiteral("SELECT Indgpr, Nazwa FROM swgpr ORDER BY Nazwa COLLATE POLISH"),
        QStringLiteral("SWGPR"));
    vui::placeTwips(vui::label(page, nullptr, QStringLiteral("Grupa produktów"), cmbGrupa),
        "lblGrupa", 120, 540, 1560, 255);

    txtNazwa = vui::placeTwips(new QPlainTextEdit(page), "txtNazwa", 1740, 900, 5160, 735);
    txtNazwa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus to the next control instead of typing a tab character into the name.
    txtNazwa->setTabChangesFocus(true);
    PlainTextLimit(txtNazwa, 255);
    vui::placeTwips(
        vui::label(page, nullptr, QStringLiteral("Nazwa")), "lblNazwa", 120, 930, 1560, 255);

    cmbJedn = comboBox(page, "cmbJedn", 1740, 1740, 1380,
        QStringLiteral("SELECT indjed, indjed FROM swjed ORDER BY indjed"),
        QStringLiteral("SWJED"));
    vui::placeTwips(vui::label(page, nullptr, QStringLiteral("Jedn. miary"), cmbJedn), "lblJedn",
        120, 1770, 1560, 255);
    txtCenaspnet = numberBox(page, "txtCenaspnet", 5340, 1740, 1560);
    vui::placeTwips(vui::label(page, nullptr, QStringLiteral("Cena sprzed.netto"), txtCenaspnet),
        "lblCenaspnet", 3240, 1770, 2040, 255);

    cmbStawka = comboBox(page, "cmbStawka", 1740, 2130, 1380,
        QStringLiteral("SELECT indvat, indvat FROM swvat ORDER BY wartosc DESC"),
        QStringLiteral("SWVAT"));
    vui::placeTwips(vui::label(page, nullptr, QStringLiteral("Stawka VAT"), cmbStawka), "lblStawka",
        120, 2160, 1560, 255);
    txtCenabr = numberBox(page, "txtCenabr", 5340, 2130, 1560);
    vui::placeTwips(vui::label(page, nullptr, QStringLiteral("Cena sprzed.brutto"), txtCenabr),
        "lblCenabr", 3240, 2160, 2040, 255);

    txtNumkat = vui::placeTwips(new QLineEdit(page), "txtNumkat", 1740, 2520, 3000, 285);
    txtNumkat->setMaxLength(30); // the column's size: a shorter box would cut a stored number
    vui::placeTwips(vui::label(page, nullptr, QStringLiteral("Nr katalogowy"), txtNumkat),
        "lblNumkat", 120, 2550, 1560, 255);

    cmbKlasyf = comboBox(page, "cmbKlasyf", 1740, 2910, 1380,
        QStringLiteral("SELECT indksp, indksp FROM swksp ORDER BY indksp"), QStringLiteral("SWKSP"),
        QStringLiteral("(brak)"));
    vui::placeTwips(vui::label(page, nullptr, QStringLiteral("Klasyfikacja"), cmbKlasyf),
        "lblKlasyf", 120, 2940, 1560, 255);
    // The box's button opens the classification picker (browseClicked, connected below), and the
    // picked row fills the box through WpiszSWKLA.
    txtSymksp = vui::placeTwips(new vui::KelClick(page), "txtSymksp", 5340, 2910, 1560, 315);
    txtSymksp->button()->setFixedWidth(vui::twipsToPixels(360.0));
    txtSymksp->setMaxLength(20);
    txtSymksp->setButtonToolTip(QStringLiteral("Wprowdź ze słownika..."));
    vui::placeTwips(vui::label(page, nullptr, QStringLiteral("Symbol klasyfikacji")), "lblSymksp",
        3240, 2940, 2040, 255);

    wirePriceBox(txtCenaspnet, prices::Box::Cenaspnet);
    wirePriceBox(txtCenabr, prices::Box::Cenabr);
    // A new VAT code goes to m_prices.vatChanged. When it is refused, the previous code is put
    // back with m_filling raised, so this handler does not run again, and the refusal is shown.
    // When it is accepted, the recalculated prices are shown as changed.
    connect(cmbStawka, &vui::KelCombo::valueChanged, this, [this] {
        if (m_filling)
            return;
        if (!m_prices.vatChanged(cmbStawka->Value().toString())) {
            m_filling = true;
            cmbStawka->setValue(m_prices.vatCode());
            m_filling = false;
            priceRefused();
            return;
        }
        showPrices(true);
    });
    connect(txtSymksp, &vui::KelClick::browseClicked, this, [this] { txtSymksp_Click(); });

    // Insert in a combo filled from a dictionary opens that dictionary over the editor.
    const QList<QPair<vui::KelCombo *, QString>> dictionaries {
        { cmbGrupa, QStringLiteral("sloSWGPR") },
        { cmbJedn, QStringLiteral("sloSWJED") },
        { cmbStawka, QStringLiteral("sloSWVAT") },
        { cmbKlasyf, QStringLiteral("sloSWKSP") },
    };
    // The name is copied into its own string so that each lambda holds it by value.
    for (const auto &[combo, name] : dictionaries) {
        const QString dictionary = name;
        connect(combo, &vui::KelCombo::keyDown, this, [this, dictionary](int key) {
            // Only the Insert key opens the dictionary; other keys pass unhandled.
            if (key == Qt::Key_Insert)
                SlownikShowByName(dictionary, this);
        });
    }
}

void DokSwpro::buildPricePage(QWidget *page)
{
    // Four rows: the base price, then the three levels; columns: the first box, the rebate, the
    // price, the markup. Each caption stands above its box.
    const int columns[] = { 120, 1800, 3480, 5520 };
    const int width = 1380;
    auto caption = [page](const QString &text, QWidget *buddy, int left, int top) {
        // Each caption is named after its box with "txt" replaced by "lbl", e.g. "txtUpust2" gives
        // "lblUpust2".
        vui::placeTwips(vui::label(page, nullptr, text, buddy),
            qPrintable(QStringLiteral("lbl") + buddy->objectName().mid(3)), left, top, 1980, 255);
    };

    // The first row: its boxes at top 360 and their captions 240 twips above, at 120.
    txtCenazak = numberBox(page, "txtCenazak", columns[0], 360, width);
    txtCenazak->setMaxLength(20);
    caption(QStringLiteral("&Cena zakupu netto"), txtCenazak, columns[0], 120);
    txtCenasp = numberBox(page, "txtCenasp", columns[2], 360, width);
    caption(QStringLiteral("Cena sprzedaży netto"), txtCenasp, columns[2], 120);
    txtNarzut = numberBox(page, "txtNarzut", columns[3], 360, width);
    caption(QStringLiteral("Narzut [%]"), txtNarzut, columns[3], 120);

    cmbIndgrb = comboBox(page, "cmbIndgrb", columns[0], 1080, width + 180,
        QStringLiteral("SELECT indgrb, nazwa FROM swgrb ORDER BY nazwa COLLATE POLISH"),
        QStringLiteral("SWGRB"), QStringLiteral("(brak)"));
    caption(QStringLiteral("Grupa rabatowa"), cmbIndgrb, columns[0], 840);
    // One row per level: i = 0, 1, 2 gives tops 1080, 1800, 2520, with captions at 840, 1560,
    // 2280.
    for (int i = 0; i < 3; ++i) {
        const int top = 1080 + i * 720;
        const QString n = QString::number(i + 1);
        txtUpust[size_t(i)]
            = numberBox(page, qPrintable(QStringLiteral("txtUpust") + n), columns[1], top, width);
        caption(QStringLiteral("Rabat %1 [%]").arg(n), txtUpust[size_t(i)], columns[1], top - 240);
        txtCenaspN[size_t(i)]
            = numberBox(page, qPrintable(QStringLiteral("txtCenasp") + n), columns[2], top, width);
        caption(QStringLiteral("Cena sprzed. Rabat %1").arg(n), txtCenaspN[size_t(i)], columns[2],
            top - 240);
        txtNarzutN[size_t(i)]
            = numberBox(page, qPrintable(QStringLiteral("txtNarzut") + n), columns[3], top, width);
        caption(
            QStringLiteral("Narzut %1 [%]").arg(n), txtNarzutN[size_t(i)], columns[3], top - 240);
    }

    wirePriceBox(txtCenazak, prices::Box::Cenazak);
    wirePriceBox(txtCenasp, prices::Box::Cenasp);
    wirePriceBox(txtNarzut, prices::Box::Narzut);
    for (int i = 0; i < 3; ++i) {
        // A level's box ids are its first id plus the row index, e.g. Upust1 + 2 for the third
        // rebate.
        wirePriceBox(txtUpust[size_t(i)], prices::Box(int(prices::Box::Upust1) + i));
        wirePriceBox(txtCenaspN[size_t(i)], prices::Box(int(prices::Box::Cenasp1) + i));
        wirePriceBox(txtNarzutN[size_t(i)], prices::Box(int(prices::Box::Narzut1) + i));
    }

    // A null or invalid value means no group, and m_prices gets no rebates. Otherwise the group's
    // rebates are read with prices::OdczytRabat. On refusal the combo goes back to m_group under
    // m_filling. On acceptance m_group follows, so a later refusal restores this group.
    connect(cmbIndgrb, &vui::KelCombo::valueChanged, this, [this] {
        if (m_filling)
            return;
        const QVariant group = cmbIndgrb->Value();
        const bool none = !group.isValid() || group.isNull();
        if (!m_prices.groupChanged(none ? std::nullopt
                                        : std::optional(prices::OdczytRabat(
                                            BaseDatabase, group.toInt())))) {
            m_filling = true;
            cmbIndgrb->setValue(m_group);
            m_filling = false;
            priceRefused();
            return;
        }
        m_group = group;
        showPrices(true);
    });
    // A rebate typed by the user leaves the group; the other levels keep their prices.
    m_prices.onGroupDropped = [this] {
        cmbIndgrb->setBlockClick(true);
        cmbIndgrb->setValue(QVariant());
        cmbIndgrb->setBlockClick(false);
        m_group = QVariant();
    };
}

void DokSwpro::buildPicturePage(QWidget *page)
{
    // The picture is stretched to the label's size; the file's path is kept as the label's tool
    // tip.
    picRysunek = vui::placeTwips(new QLabel(page), "picRysunek", 120, 120, 5280, 3420);
    picRysunek->setFrameShape(QFrame::Box);
    picRysunek->setScaledContents(true);
    cmdRysunek = vui::placeTwips(vui::button(page, "cmdRysunek", QStringLiteral("&Wczytaj...")),
        "cmdRysunek", 5520, 120, 1380, 375);
    cmdLogoUsun = vui::placeTwips(vui::button(page, "cmdLogoUsun", QStringLiteral("&Usuń")),
        "cmdLogoUsun", 5520, 600, 1380, 375);
    cmdPodglad = vui::placeTwips(new QToolButton(page), "cmdPodglad", 5520, 1080, 1380, 375);
    cmdPodglad->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdPodglad->setToolTip(QStringLiteral("Podgląd..."));
    // The preview button stays off until WczytajRysunek has drawn a stored picture.
    cmdPodglad->setEnabled(false);
    connect(cmdRysunek, &QPushButton::clicked, this, [this] { cmdRysunek_Click(); });
    connect(cmdLogoUsun, &QPushButton::clicked, this, [this] { cmdLogoUsun_Click(); });
    connect(cmdPodglad, &QToolButton::clicked, this, [this] { cmdPodglad_Click(); });
}

// Registers box at slot id of m_priceBoxes, used by showPrices and beforeSave, and wires its three
// events to m_prices. Each handler ignores events while m_filling is raised, so values written by
// showPrices or a read do not come back as edits.
void DokSwpro::wirePriceBox(vui::KelNumber *box, prices::Box id)
{
    m_priceBoxes[size_t(id)] = box;
    connect(box, &vui::KelNumber::valueEdited, this, [this, box, id] {
        if (m_filling)
            return;
        // An empty box is passed as an empty value; a refused edit puts every box back to
        // m_prices' values and warns.
        if (!m_prices.edited(id, box->isNull() ? prices::Value() : prices::Value(box->number()))) {
            priceRefused();
            return;
        }
        showPrices(true);
    });
    connect(box, &vui::KelNumber::focusGained, this, [this, id] {
        if (!m_filling)
            m_prices.focusGained(id);
    });
    connect(box, &vui::KelNumber::focusLost, this, [this, id] {
        if (m_filling)
            return;
        // Leaving a box lets m_prices settle the value typed there; the recalculated prices are
        // then shown marked as changed.
        m_prices.focusLost(id);
        showPrices(true);
    });
}

// The previous m_filling is saved and restored, not simply cleared, so a call made during a read
// leaves the flag raised for the rest of that read. Slots without a wired box are skipped.
// markChanged is true after user edits and false after a read or a refusal, so only the user's
// changes mark boxes changed.
void DokSwpro::showPrices(bool markChanged)
{
    const bool filling = m_filling;
    m_filling = true;
    for (int i = 0; i < prices::kBoxCount; ++i) {
        vui::KelNumber *box = m_priceBoxes[size_t(i)];
        const prices::Value v = m_prices.value(prices::Box(i));
        if (!box || sameValue(box, v))
            continue;
        box->setValue(v ? QVariant(*v) : QVariant());
        if (markChanged)
            box->setDataChanged(true);
    }
    m_filling = filling;
}

// The boxes are first restored from m_prices without marking them changed, so the refused value
// does not stay on screen.
void DokSwpro::priceRefused()
{
    showPrices(false);
    vui::msgBox(QStringLiteral("Cena musi być mniejsza niż 922 337 203 685 477 zł, także po "
                               "doliczeniu podatku VAT i w cenach poziomów. Wpisana wartość nie "
                               "została przyjęta, ceny pozostają bez zmian."),
        vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer, QString(), this);
}

void DokSwpro::beforeSave()
{
    // A price still being typed reaches the stored prices: the focused box's leave action runs,
    // and its flag goes up again since the focus stays there.
    QWidget *focused = focusWidget();
    for (int i = 0; i < prices::kBoxCount; ++i) {
        // The second test keeps a null focus from matching an empty slot of m_priceBoxes. A
        // focused widget that is not a price box leaves the prices as they are.
        if (m_priceBoxes[size_t(i)] == focused && focused) {
            m_prices.focusLost(prices::Box(i));
            m_prices.focusGained(prices::Box(i));
            showPrices(true);
            return;
        }
    }
}

QString DokSwpro::productCaption(const QString &symbol) const
{
    return QStringLiteral("Dane produktu: ") + symbol;
}

// Clears the drawn picture and its path, so a later save stores an empty text for Rysunek; the
// preview goes off.
void DokSwpro::clearPicture()
{
    picRysunek->clear();
    picRysunek->setToolTip(QString());
    cmdPodglad->setEnabled(false);
}

// ---- reading ---------------------------------------------------------------------------------

void DokSwpro::KarOdczyt(const QString &opcja)
{
    // A new product has no stored row to compare against at save. The Aktywny box is always
    // checked and the first tab shown, even when the window keeps its values.
    if (opcja == vui::kTagNowy) {
        setWindowTitle(QStringLiteral("Nowy produkt"));
        storedRow.clear();
        if (!isVisible()) {
            // Opened for a new product: an empty window. Visible, the values on screen stay.
            m_filling = true;
            // m_filling keeps the cleared boxes from reaching m_prices as edits; m_prices and the
            // group are cleared directly.
            FormClear(this);
            m_prices.clear();
            m_group = QVariant();
            showPrices(false);
            clearPicture();
            m_filling = false;
        }
        tabSWKON->setCurrentIndex(0);
        cbAktywny->setChecked(true);
    } else if (!keyText().isEmpty()) {
        const QString caption = windowTitle();
        // Raised for the whole read, so setting the VAT and rebate-group combos does not run their
        // handlers, and the prices come only from m_prices.read.
        m_filling = true;
        Trapped(caption + QStringLiteral(":KarOdczyt"), [&] {
            dao::Recordset rs
                = BaseDatabase.openRecordset(QStringLiteral("SELECT * FROM swpro WHERE indpro = ?"),
                    { RecordEditorKey(keyText()) });
            if (rs.eof())
                return; // the window keeps what it showed
            // The row as read; KarZapisz refuses to write when the table's row no longer equals
            // it.
            storedRow = StoredRow(rs);
            auto text = [&rs](const char *field) {
                return RstToText(rs, QString::fromLatin1(field)).toString();
            };
            setWindowTitle(productCaption(text("symbol")));
            writeKeyBoxWithoutReading(text("Indpro"));
            txtSymbol->setText(text("symbol"));
            // Aktywny is checked only when the stored text is exactly "1".
            cbAktywny->setChecked(text("Aktywny") == QLatin1String("1"));
            cmbGrupa->setValue(rs.value(QStringLiteral("Indgpr")));
            cmbJedn->setValue(rs.value(QStringLiteral("Indjed")));
            cmbStawka->setValue(rs.value(QStringLiteral("Indvat")));
            cmbKlasyf->setValue(rs.value(QStringLiteral("Indksp")));
            cmbIndgrb->setValue(rs.value(QStringLiteral("Indgrb")));
            // The group as read, which a refused group change returns to.
            m_group = cmbIndgrb->Value();
            txtSymksp->setText(text("Symksp"));
            txtNazwa->setPlainText(text("nazwa"));
            txtNumkat->setText(text("Numkat"));
            prices::StoredPrices stored;
            stored.cenazak = prices::ValueOf(rs.value(QStringLiteral("Cenazak")));
            stored.cenanet = prices::ValueOf(rs.value(QStringLiteral("Cenanet")));
            stored.cenabr = prices::ValueOf(rs.value(QStringLiteral("Cenabr")));
            for (int i = 0; i < 3; ++i) {
                stored.cenanetLevels[size_t(i)]
                    = prices::ValueOf(rs.value(QStringLiteral("Cenanet%1").arg(i + 1)));
            }
            // The rebates and markups come from the stored prices, not from the group's
            // current percentages; the gross price shows as stored.
            m_prices.read(cmbStawka->Value().toString(), stored);
            // Shown without marking, so the freshly read prices do not count as the user's
            // changes.
            showPrices(false);
            txtUwagi->setPlainText(text("Uwagi"));
            // The stored path becomes the tool tip, and WczytajRysunek tries to draw it.
            picRysunek->setToolTip(text("Rysunek"));
            WczytajRysunek();
        });
        m_filling = false;
    }
    // Pending non-input events run before the next line, so any changed flags they raise are
    // cleared with the rest.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FormDataChangedSet(this, false);
    PointerDefault();
}

// ---- saving ----------------------------------------------------------------------------------

bool DokSwpro::dictionaryMissing(
    vui::KelCombo *combo, const QString &field, const QString &dictionary)
{
    // Returns true when the combo holds no value, whether it is invalid or null. The user may then
    // open the dictionary, but either answer stops the save.
    const QVariant v = combo->Value();
    if (v.isValid() && !v.isNull())
        return false;
    if (vui::msgBox(QStringLiteral("Brak danych w polu ") + field
                + QStringLiteral(". Dane te pochodzą ze słownika. Chcesz teraz edytować słownik?"),
            vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::NoAnswer, QString(), this)
        == vui::Answer::Yes) {
        SlownikShowByName(dictionary, this);
    }
    return true;
}

bool DokSwpro::KarZapisz(const QString &opcja)
{
    // Without write permission nothing is checked or written.
    if (!UserWriteCheck())
        return false;
    const bool nowy = opcja == vui::kTagNowy;
    // While a new product is written, the key box holds "0"; it gets the new key only after the
    // transaction commits.
    if (nowy)
        writeKeyBoxWithoutReading(QStringLiteral("0"));
    // Group, unit and VAT rate are required, and the check stops at the first one missing.
    // Klasyfikacja and Grupa rabatowa may be empty.
    if (dictionaryMissing(cmbGrupa, QStringLiteral("Grupa produktów"), QStringLiteral("sloSWGPR"))
        || dictionaryMissing(cmbJedn, QStringLiteral("Jednostka miary"), QStringLiteral("sloSWJED"))
        || dictionaryMissing(cmbStawka, QStringLiteral("Stawka VAT"), QStringLiteral("sloSWVAT")))
        return false;

    PointerHourglass();
    DeferredNotices notices;
    // Outcomes are only recorded inside the transaction; they are acted on after it ends, when the
    // pointer and the notices are back.
    bool written = false;
    bool changed = false;
    bool gone = false;
    std::optional<DictionaryEntry> deleted;
    QString newKey;
    QVariantList newRow;
    Trapped(windowTitle() + QStringLiteral(":KarZapisz"), [&] {
        dao::Transaction transaction(BaseDatabase);
        const qint32 key = RecordEditorKey(keyText());
        dao::Recordset rs = BaseDatabase.openTable(
            QStringLiteral("swpro"), QStringLiteral("Indpro = ?"), { key });
        if (nowy) {
            rs.addNew();
        } else {
            if (rs.eof()) { // deleted by another workstation meanwhile
                gone = true;
                return;
            }
            // Prices depend on one another (net, gross, rate, levels): a record changed since
            // it was read is never overwritten, not even field by field.
            if (StoredRow(BaseDatabase, QStringLiteral("swpro"), QStringLiteral("Indpro"), key)
                != storedRow) {
                // Nothing is written, and the user is told after the transaction.
                changed = true;
                return;
            }
            rs.edit();
        }
        // Checks that every chosen entry, optional ones included, still exists in its table. When
        // one is gone, the started new row or edit is cancelled and nothing is written.
        deleted = MissingDictionaryEntry(BaseDatabase,
            { { QStringLiteral("swgpr"), QStringLiteral("Indgpr"), cmbGrupa->Value(),
                  QStringLiteral("Grupa produktów"), cmbGrupa->Text() },
                { QStringLiteral("swjed"), QStringLiteral("Indjed"), cmbJedn->Value(),
                    QStringLiteral("Jednostka miary"), cmbJedn->Text() },
                { QStringLiteral("swvat"), QStringLiteral("Indvat"), cmbStawka->Value(),
                    QStringLiteral("Stawka VAT"), cmbStawka->Text() },
                { QStringLiteral("swksp"), QStringLiteral("Indksp"), cmbKlasyf->Value(),
                    QStringLiteral("Klasyfikacja"), cmbKlasyf->Text() },
                { QStringLiteral("swgrb"), QStringLiteral("Indgrb"), cmbIndgrb->Value(),
                    QStringLiteral("Grupa rabatowa"), cmbIndgrb->Text() } });
        if (deleted) {
            rs.cancelUpdate();
            return;
        }
        // Converts a value of m_prices to its stored form; the gross price and the three levels
        // are stored as m_prices holds them.
        auto price = [this](prices::Box box) { return prices::StoredPrice(m_prices.value(box)); };
        rs.setValue(QStringLiteral("symbol"), EmptyToNull(txtSymbol->text()));
        rs.setValue(QStringLiteral("Aktywny"), cbAktywny->isChecked());
        rs.setValue(QStringLiteral("Indgpr"), EmptyToNull(cmbGrupa->Value()));
        rs.setValue(QStringLiteral("Indjed"), EmptyToNull(cmbJedn->Value()));
        rs.setValue(QStringLiteral("Indvat"), EmptyToNull(cmbStawka->Value()));
        rs.setValue(QStringLiteral("Indksp"), EmptyToNull(cmbKlasyf->Value()));
        rs.setValue(QStringLiteral("Indgrb"), EmptyToNull(cmbIndgrb->Value()));
        rs.setValue(QStringLiteral("Symksp"), EmptyToNull(txtSymksp->Text()));
        rs.setValue(QStringLiteral("nazwa"), EmptyToNull(txtNazwa->toPlainText()));
        rs.setValue(QStringLiteral("Numkat"), EmptyToNull(txtNumkat->text()));
        rs.setValue(QStringLiteral("Cenazak"), price(prices::Box::Cenazak));
        // Cenanet takes the net selling price of the calculation tab (Cenasp).
        rs.setValue(QStringLiteral("Cenanet"), price(prices::Box::Cenasp));
        rs.setValue(QStringLiteral("Cenabr"), price(prices::Box::Cenabr));
        rs.setValue(QStringLiteral("Cenanet1"), price(prices::Box::Cenasp1));
        rs.setValue(QStringLiteral("Cenanet2"), price(prices::Box::Cenasp2));
        rs.setValue(QStringLiteral("Cenanet3"), price(prices::Box::Cenasp3));
        rs.setValue(QStringLiteral("Uwagi"), EmptyToNull(txtUwagi->toPlainText()));
        // A product without a picture stores an empty text, never Null.
        rs.setValue(QStringLiteral("Rysunek"), picRysunek->toolTip());
        rs.setValue(QStringLiteral("Indoso"), UserCode);
        const QDateTime now = QDateTime::currentDateTime();
        // Time of the save cut to whole seconds: 12:34:56.789 is stored as 12:34:56.
        rs.setValue(QStringLiteral("Datazap"),
            QDateTime(
                now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second())));
        // A failed write returns without committing, so written stays false; for a new product
        // newKey receives the assigned key.
        if (!RecordEditorWrite(BaseDatabase, rs, QStringLiteral("SWPRO"), QStringLiteral("Indpro"),
                nowy, notices, newKey))
            return;
        // Read back under the same transaction to become the next storedRow, using newKey for a
        // new product.
        newRow = StoredRow(BaseDatabase, QStringLiteral("swpro"), QStringLiteral("Indpro"),
            nowy ? QVariant(newKey.toLongLong()) : QVariant(key));
        transaction.commit();
        written = true;
    });
    PointerDefault();
    // Told only now: nobody is asked anything while the transaction holds the file.
    notices.show(this);
    // Order of outcomes: deleted elsewhere, changed elsewhere, missing dictionary entry, then any
    // other failure.
    if (gone)
        return deletedElsewhere(QStringLiteral("Dane produktu"));
    if (changed)
        return changedElsewhere(QStringLiteral("Dane produktu"));
    if (deleted)
        return entryDeleted(*deleted);
    if (!written)
        return false;
    // Updated only after a commit, so the next save compares against what was just written.
    storedRow = newRow;
    if (nowy)
        writeKeyBoxWithoutReading(newKey);
    // Title and protocol follow-up are best-effort: a failure there does not turn a committed save
    // into false.
    step([&] { setWindowTitle(productCaption(txtSymbol->text())); });
    step([&] { RecordEditorSaved(opcja); });
    PointerDefault();
    return true;
}

// ---- the classification picker ---------------------------------------------------------------

void DokSwpro::txtSymksp_Click()
{
    // The picker starts from the current classification value, or from no value when the combo
    // holds none.
    const QVariant kind = cmbKlasyf->Value();
    PickerShowByName(QStringLiteral("dajSWKLA"), this,
        [&](vui::PickerWindow &p) { p.StartIndksp(kind.isValid() ? kind : QVariant()); });
}

// Fills the classification and its symbol from the picked row, each in its own step so one failing
// keeps the other, and marks both as changed by the user.
void DokSwpro::WpiszSWKLA(dao::Recordset &rst)
{
    step([&] {
        cmbKlasyf->setValue(RstToText(rst, QStringLiteral("Indksp")));
        cmbKlasyf->setDataChanged(true);
    });
    step([&] {
        txtSymksp->setText(RstToText(rst, QStringLiteral("Symksp")).toString());
        txtSymksp->setDataChanged(true);
    });
}

// ---- the picture -------------------------------------------------------------------------------

void DokSwpro::WczytajRysunek()
{
    // Switched off first, so a failed or throwing draw leaves the preview off.
    cmdPodglad->setEnabled(false);
    const QString stored = picRysunek->toolTip();
    bool shown = false;
    // Draws the stored path against the documents folder; an exception counts as not shown.
    step([&] { shown = RysunekPokaz(picRysunek, stored, RegSettings().FolderDokumenty); });
    // A picture that cannot be shown keeps its path: it may be a file this station cannot reach
    // or draw, and only "&Usuń" or another choice drops it.
    cmdPodglad->setEnabled(shown && !stored.isEmpty());
}

void DokSwpro::cmdRysunek_Click()
{
    // A cancelled choice changes nothing.
    const std::optional<QString> path = RysunekWybierz(RegSettings().FolderDokumenty, this);
    if (!path)
        return;
    picRysunek->setToolTip(*path);
    // The path is no box the user types in, so the label is marked changed explicitly for the save
    // protocol.
    ControlSetDataChanged(picRysunek, true);
    WczytajRysunek();
}

void DokSwpro::cmdLogoUsun_Click()
{
    // The empty tool tip makes the next save store an empty text for Rysunek.
    clearPicture();
    ControlSetDataChanged(picRysunek, true);
}

void DokSwpro::cmdPodglad_Click()
{
    // Opens the stored path together with the documents folder from the registry settings.
    RysunekOtworz(picRysunek->toolTip(), RegSettings().FolderDokumenty, this);
}
