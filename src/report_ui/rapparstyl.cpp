#include "report_ui/rapparstyl.h"

#include "core/connection.h"
#include "core/periods.h"
#include "core/pointer.h"
#include "core/user.h"
#include "platform/picture/picture.h"
#include "platform/ui/kelcolor.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kellist.h"
#include "platform/ui/twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

constexpr qint32 kWindowText = qint32(0x80000008u);

QRect px(int left, int top, int width, int height)
{
    return QRect(vui::twipsToPixels(double(left)), vui::twipsToPixels(double(top)),
        qMax(1, vui::twipsToPixels(double(width))), qMax(1, vui::twipsToPixels(double(height))));
}

template <class W> W *at(W *w, const char *name, int left, int top, int width, int height)
{
    if (name)
        w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(px(left, top, width, height));
    return w;
}

vui::KelCombo *lineStyles(QWidget *parent, const char *name, int left, int top)
{
    auto *c = at(new vui::KelCombo(parent), name, left, top, 1800, 315);
    c->AddEntry(0, QStringLiteral("(brak)"));
    c->AddEntry(1, QStringLiteral("Ciągła"));
    c->AddEntry(3, QStringLiteral("Przerywana"));
    c->AddEntry(4, QStringLiteral("Punktowa"));
    return c;
}

struct Sample {
    int element;
    const char *name;
    const char *text;
    int left;
    int top;
};

// The miniature page's labels, by element.
const Sample kSamples[] = {
    { 0, "labFirmaNazwa", "Nazwa firmy...", 1020, 180 },
    { 0, "labFirmaAdres", "Adres firmy...", 1020, 360 },
    { 0, "labFirmaTelefon", "Telefony...", 1020, 540 },
    { 1, "labIdent", "QA-57", 120, 840 },
    { 2, "labTytul", "Tytuł raportu", 120, 1020 },
    { 3, "labPodtytul", "Podtytuł raportu", 120, 1200 },
    { 4, "labFiltr", "Filtr - warunek wyboru", 120, 1380 },
    { 5, "labTytul1", "Nagł.", 180, 1620 },
    { 5, "labTytul2", "Nagł.kol.", 900, 1620 },
    { 5, "labTytul3", "Nag.", 1800, 1620 },
    { 6, "labText1", "Tekst...", 180, 1860 },
    { 6, "labText2", "Tekst...", 180, 2040 },
    { 6, "labText3", "Tekst...", 180, 2220 },
    { 8, "labData1", "01.01.2000", 900, 1860 },
    { 8, "labData2", "01.01.2000", 900, 2040 },
    { 8, "labData3", "01.01.2000", 900, 2220 },
    { 7, "labLiczba1", "123,45", 1800, 1860 },
    { 7, "labLiczba2", "123,45", 1800, 2040 },
    { 7, "labLiczba3", "123,45", 1800, 2220 },
    { 9, "labSuma", "370,35", 1800, 2520 },
    { 10, "labUwaga", "Uwaga...", 120, 2820 },
    { 11, "labOpis", "Opis pola:", 120, 3000 },
    { 12, "labInne", "Inne pole", 1200, 3000 },
};

void applyFont(QWidget *w, const ElementStyle &s)
{
    QFont f = w->font();
    f.setBold(s.bold != 0);
    f.setItalic(s.italic != 0);
    f.setUnderline(s.underline != 0);
    w->setFont(f);
    QPalette pal = w->palette();
    const QColor colour = vui::colorFromNumber(s.colour == 1 ? kWindowText : s.colour, pal);
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    w->setPalette(pal);
}

} // namespace

StylShape::StylShape(QWidget *parent, const char *name)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StylShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (fillColor.isValid())
        p.fillRect(rect(), fillColor);
    if (borderStyle == 0)
        return;
    QPen pen(borderColor, borderWidth);
    pen.setStyle(borderStyle == 3 ? Qt::DashLine : borderStyle == 4 ? Qt::DotLine : Qt::SolidLine);
    p.setPen(pen);
    const int inset = borderWidth / 2;
    p.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
}

rapParStyl::rapParStyl(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("rapParStyl"));
    setWindowTitle(QStringLiteral("Styl raportów"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint)
        & ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint));
    m_loading = true;

    tabPar = at(new QTabWidget(this), "tabPar", 120, 120, 5820, 4200);
    auto *naglowek = new QWidget;
    auto *obra
        = at(new QGroupBox(QStringLiteral("Obramowanie"), naglowek), nullptr, 60, 60, 5600, 2000);
    vui::label(obra, nullptr, QStringLiteral("Styl linii"))->setGeometry(px(120, 330, 1500, 255));
    cmbObraStylLini = lineStyles(obra, "cmbObraStylLini", 1700, 300);
    vui::label(obra, nullptr, QStringLiteral("Grubość linii"))
        ->setGeometry(px(120, 730, 1500, 255));
    cmbObraBrubLini = at(new vui::KelCombo(obra), "cmbObraBrubLini", 1700, 700, 1800, 315);
    const char *widths[]
        = { "Włos", "0.5 pkt", "1.0 pkt", "1.5 pkt", "2 pkt", "2.5 pkt", "3.0 pkt", "3.5 pkt" };
    for (int i = 0; i < 8; ++i)
        cmbObraBrubLini->AddEntry(i * 10, QString::fromUtf8(widths[i]));
    vui::label(obra, nullptr, QStringLiteral("Kolor linii"))->setGeometry(px(120, 1130, 1500, 255));
    colObraKolLini = at(new vui::KelColor(obra), "colObraKolLini", 1700, 1100, 900, 315);
    vui::label(obra, nullptr, QStringLiteral("Kolor tła"))->setGeometry(px(2800, 1130, 1200, 255));
    colObraKolTla = at(new vui::KelColor(obra), "colObraKolTla", 4000, 1100, 900, 315);
    cbObraCien
        = at(new QCheckBox(QStringLiteral("Cień"), obra), "cbObraCien", 120, 1550, 1500, 255);
    auto *logo
        = at(new QGroupBox(QStringLiteral("Logo firmy"), naglowek), nullptr, 60, 2160, 5600, 1600);
    vui::label(logo, nullptr, QStringLiteral("Lokalizacja"))->setGeometry(px(120, 330, 1500, 255));
    cmbLogoMiejsce = at(new vui::KelCombo(logo), "cmbLogoMiejsce", 1700, 300, 1800, 315);
    cmbLogoMiejsce->AddEntry(QString(), QStringLiteral("(brak)"));
    cmbLogoMiejsce->AddEntry(QStringLiteral("Lewy"), QStringLiteral("W lewym rogu"));
    cmbLogoMiejsce->AddEntry(QStringLiteral("Prawy"), QStringLiteral("W prawym rogu"));
    cbLogoRamka = at(
        new QCheckBox(QStringLiteral("Dodaj ramkę"), logo), "cbLogoRamka", 120, 750, 1500, 255);
    vui::label(logo, nullptr, QStringLiteral("Kolor ramki"))->setGeometry(px(1700, 750, 1200, 255));
    colLogoKolRamki = at(new vui::KelColor(logo), "colLogoKolRamki", 2900, 720, 900, 315);
    cbLogoCien
        = at(new QCheckBox(QStringLiteral("Cień"), logo), "cbLogoCien", 120, 1150, 1500, 255);
    tabPar->addTab(naglowek, QStringLiteral("&Nagłówek"));

    auto *elementy = new QWidget;
    listElementy = at(new vui::KelList(elementy), "listElementy", 60, 60, 2600, 2700);
    for (const StylElement &e : StylElements())
        listElementy->AddEntry(QString::fromLatin1(e.key), QString::fromUtf8(e.text));
    auto *wlas
        = at(new QGroupBox(QStringLiteral("Właściwości"), elementy), nullptr, 2760, 60, 2900, 2700);
    txtWlasWidok = at(new QLineEdit(wlas), "txtWlasWidok", 120, 300, 2600, 400);
    txtWlasWidok->setReadOnly(true);
    const auto toggle = [&](const char *name, const char *text, const char *tip, int left) {
        auto *b = at(new QToolButton(wlas), name, left, 850, 400, 400);
        b->setText(QString::fromLatin1(text));
        b->setToolTip(QString::fromUtf8(tip));
        b->setCheckable(true);
        return b;
    };
    cbWlasBold = toggle("cbWlasBold", "B", "Tekst pogrubiony", 120);
    cbWlasItalic = toggle("cbWlasItalic", "I", "Kursywa", 560);
    cbWlasUnder = toggle("cbWlasUnder", "U", "Tekst podkreślony", 1000);
    vui::label(wlas, nullptr, QStringLiteral("Kolor tekstu"))
        ->setGeometry(px(120, 1450, 1400, 255));
    colWlasKolor = at(new vui::KelColor(wlas), "colWlasKolor", 1600, 1420, 900, 315);
    auto *linie = at(
        new QGroupBox(QStringLiteral("Linie raportu"), elementy), nullptr, 60, 2860, 5600, 900);
    vui::label(linie, nullptr, QStringLiteral("Styl linii"))->setGeometry(px(120, 380, 1200, 255));
    cmbLinieStyl = lineStyles(linie, "cmbLinieStyl", 1300, 350);
    vui::label(linie, nullptr, QStringLiteral("Kolor linii"))
        ->setGeometry(px(3200, 380, 1200, 255));
    colLinie = at(new vui::KelColor(linie), "colLinie", 4400, 350, 900, 315);
    tabPar->addTab(elementy, QStringLiteral("&Elementy"));

    cbStandard
        = at(new QCheckBox(QStringLiteral("Standard"), this), "cbStandard", 120, 4450, 1500, 255);
    cmdZapisz
        = at(vui::button(this, "cmdZapisz", QStringLiteral("OK")), nullptr, 1900, 4400, 1200, 375);
    cmdZapisz->setDefault(true);
    cmdAnuluj = at(
        vui::button(this, "cmdAnuluj", QStringLiteral("Anuluj")), nullptr, 3200, 4400, 1200, 375);
    cmdPodglad = at(vui::button(this, "cmdPodglad", QStringLiteral("Podgląd >>")), nullptr, 4500,
        4400, 1400, 375);

    // the miniature page
    picStrona = at(new QWidget(this), "picStrona", 6150, 120, 2535, 3405);
    picStrona->setAutoFillBackground(true);
    QPalette white = picStrona->palette();
    white.setColor(QPalette::Window, Qt::white);
    picStrona->setPalette(white);
    picStrona->setAttribute(Qt::WA_TransparentForMouseEvents);
    at(new StylShape(picStrona, "shObraCien"), nullptr, 90, 90, 2400, 720);
    at(new StylShape(picStrona, "shObra"), nullptr, 60, 60, 2400, 720);
    at(new StylShape(picStrona, "shLogoCien"), nullptr, 180, 180, 795, 465);
    at(new StylShape(picStrona, "shLogoBorder"), nullptr, 120, 120, 855, 525);
    auto *picLogo = at(new QLabel(picStrona), "picLogo", 150, 150, 795, 465);
    picLogo->setScaledContents(true);
    at(new StylShape(picStrona, "shTabela"), nullptr, 120, 1560, 2300, 900);
    for (int i = 1; i <= 5; ++i)
        at(new StylShape(picStrona, qPrintable(QStringLiteral("liniaTab%1").arg(i))), nullptr,
            i <= 2 ? 120 : (i == 3 ? 860 : 1740), i <= 2 ? 1560 + i * 240 : 1560,
            i <= 2 ? 2300 : 15, i <= 2 ? 15 : 900);
    at(new StylShape(picStrona, "shSuma"), nullptr, 1740, 2480, 680, 240);
    for (const Sample &s : kSamples) {
        auto *l = at(
            new QLabel(QString::fromUtf8(s.text), picStrona), s.name, s.left, s.top, 1200, 180);
        QFont f = l->font();
        f.setPixelSize(qMax(6, vui::twipsToPixels(135.0)));
        l->setFont(f);
        l->setProperty("element", s.element);
    }
    picStrona->hide();
    setFixedSize(vui::fittedTwips(this, 6100, 5000));

    // Each control writes its own field only: a stored value that no list offers (frame style
    // 2, thickness 15) or a colour kept as 1 stays as it was unless the user changes it.
    const auto onCombo = [this](vui::KelCombo *c, auto apply) {
        connect(c, &vui::KelCombo::valueChanged, this, [this, c, apply] {
            if (!m_loading)
                userChanged([&] { apply(c->Value()); });
        });
    };
    onCombo(cmbObraStylLini, [this](const QVariant &v) { m_styl.RapRamStyl = qint16(v.toInt()); });
    onCombo(cmbObraBrubLini, [this](const QVariant &v) { m_styl.RapRamGrub = qint16(v.toInt()); });
    onCombo(cmbLogoMiejsce, [this](const QVariant &v) { m_styl.RapLogoMiejsce = v.toString(); });
    onCombo(cmbLinieStyl, [this](const QVariant &v) { m_styl.RapLinieStyl = qint16(v.toInt()); });
    const auto onColour = [this](vui::KelColor *c, qint32 StylRaportu::*field) {
        connect(c, &vui::KelColor::valueChanged, this, [this, c, field] {
            if (!m_loading)
                userChanged([&] { m_styl.*field = StylFrameColour(c->Value()); });
        });
    };
    onColour(colObraKolLini, &StylRaportu::RapRamKolLini);
    onColour(colObraKolTla, &StylRaportu::RapRamKolTla);
    onColour(colLogoKolRamki, &StylRaportu::RapLogoKolRamki);
    onColour(colLinie, &StylRaportu::RapLinieKolor);
    const auto onBox = [this](QCheckBox *c, qint16 StylRaportu::*field) {
        connect(c, &QCheckBox::toggled, this, [this, field](bool on) {
            if (!m_loading)
                userChanged([&] { m_styl.*field = on ? 1 : 0; });
        });
    };
    onBox(cbObraCien, &StylRaportu::RapRamCien);
    onBox(cbLogoRamka, &StylRaportu::RapLogoRamka);
    onBox(cbLogoCien, &StylRaportu::RapLogoCien);
    for (QToolButton *b : { cbWlasBold, cbWlasItalic, cbWlasUnder })
        connect(b, &QToolButton::toggled, this, [this] { ZapiszElement(); });
    connect(colWlasKolor, &vui::KelColor::valueChanged, this, [this] { ZapiszElement(); });
    connect(listElementy, &vui::KelList::valueChanged, this, [this] {
        if (!m_loading)
            PokazElement();
    });
    connect(cbStandard, &QCheckBox::clicked, this, &rapParStyl::standardClicked);
    connect(cmdZapisz, &QPushButton::clicked, this, &rapParStyl::zapisz);
    connect(cmdAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdPodglad, &QPushButton::clicked, this, &rapParStyl::podglad);

    // Opening
    listElementy->setListIndex(0);
    const QImage logoImage = vpicture::fromData(LogoRead(BaseDatabase));
    if (!logoImage.isNull())
        picLogo->setPixmap(QPixmap::fromImage(logoImage));
    RepStyleRead(RapStyl());
    m_styl = m_read = RapStyl();
    if (m_styl.RapStandard == QLatin1String("0")) {
        PokazStyl();
        cbStandard->setChecked(false);
    } else {
        StylStandardowy();
        cbStandard->setChecked(true);
    }
    m_loading = false;
    PointerDefault();
}

QString &rapParStyl::selectedElement()
{
    const int index = qBound(0, listElementy->currentRow(), 12);
    return m_styl.*StylElements()[size_t(index)].field;
}

QList<QLabel *> rapParStyl::samples(int element) const
{
    QList<QLabel *> out;
    for (QLabel *l : picStrona->findChildren<QLabel *>())
        if (l->property("element").isValid() && l->property("element").toInt() == element)
            out << l;
    return out;
}

void rapParStyl::styleSamples(int element)
{
    const ElementStyle s = ::ParsujElement(m_styl.*StylElements()[size_t(element)].field);
    for (QLabel *l : samples(element))
        applyFont(l, s);
}

void rapParStyl::showControls()
{
    const bool loading = m_loading;
    m_loading = true;
    cmbObraStylLini->setValue(m_styl.RapRamStyl);
    cmbObraBrubLini->setValue(m_styl.RapRamGrub);
    colObraKolLini->setValue(m_styl.RapRamKolLini);
    colObraKolTla->setValue(m_styl.RapRamKolTla);
    cbObraCien->setChecked(m_styl.RapRamCien == 1);
    cmbLogoMiejsce->setValue(m_styl.RapLogoMiejsce);
    cbLogoRamka->setChecked(m_styl.RapLogoRamka == 1);
    colLogoKolRamki->setValue(m_styl.RapLogoKolRamki);
    cbLogoCien->setChecked(m_styl.RapLogoCien == 1);
    cmbLinieStyl->setValue(m_styl.RapLinieStyl);
    colLinie->setValue(m_styl.RapLinieKolor);
    for (int e = 0; e < 13; ++e)
        styleSamples(e);
    PokazElement();
    showPreview();
    m_loading = loading;
}

void rapParStyl::PokazStyl()
{
    showControls();
    m_styl.RapStandard = QStringLiteral("0");
}

void rapParStyl::StylStandardowy()
{
    PointerHourglass();
    setUpdatesEnabled(false);
    m_styl = StylStandardValues();
    showControls();
    setUpdatesEnabled(true);
    PointerDefault();
}

void rapParStyl::PokazElement()
{
    const ElementStyle s = ::ParsujElement(selectedElement());
    const bool loading = m_loading;
    m_loading = true;
    cbWlasBold->setChecked(s.bold != 0);
    cbWlasItalic->setChecked(s.italic != 0);
    cbWlasUnder->setChecked(s.underline != 0);
    colWlasKolor->setValue(s.colour);
    m_loading = loading;
    txtWlasWidok->setText(
        listElementy->currentItem() ? listElementy->currentItem()->text() : QString());
    applyFont(txtWlasWidok, s);
}

void rapParStyl::ZapiszElement()
{
    if (m_loading)
        return;
    ElementStyle s;
    s.bold = cbWlasBold->isChecked() ? 1 : 0;
    s.italic = cbWlasItalic->isChecked() ? 1 : 0;
    s.underline = cbWlasUnder->isChecked() ? 1 : 0;
    s.colour = colWlasKolor->Value();
    applyFont(txtWlasWidok, s);
    selectedElement() = ElementText(s);
    KopiujCzcionke();
    cbStandard->setChecked(false);
}

void rapParStyl::KopiujCzcionke()
{
    const int element = qBound(0, listElementy->currentRow(), 12);
    for (QLabel *l : samples(element)) {
        l->setFont(txtWlasWidok->font());
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, txtWlasWidok->palette().color(QPalette::Text));
        l->setPalette(pal);
    }
}

void rapParStyl::userChanged(const std::function<void()> &apply)
{
    apply();
    showPreview();
    cbStandard->setChecked(false);
}

void rapParStyl::showPreview()
{
    const QPalette pal = palette();
    const auto colour = [&](qint32 n) { return vui::colorFromNumber(n, pal); };
    auto *obra = picStrona->findChild<StylShape *>(QStringLiteral("shObra"));
    auto *cien = picStrona->findChild<StylShape *>(QStringLiteral("shObraCien"));
    obra->borderStyle = m_styl.RapRamStyl;
    obra->borderWidth = m_styl.RapRamGrub <= 0 ? 1 : m_styl.RapRamGrub / 10;
    obra->borderColor = colour(m_styl.RapRamKolLini);
    obra->fillColor = colour(m_styl.RapRamKolTla);
    cien->borderColor = cien->fillColor = colour(m_styl.RapRamKolLini);
    cien->setVisible(m_styl.RapRamCien == 1);
    auto *logo = picStrona->findChild<QLabel *>(QStringLiteral("picLogo"));
    auto *border = picStrona->findChild<StylShape *>(QStringLiteral("shLogoBorder"));
    auto *shadow = picStrona->findChild<StylShape *>(QStringLiteral("shLogoCien"));
    const QString place = m_styl.RapLogoMiejsce;
    const bool shown = place == QLatin1String("Lewy") || place == QLatin1String("Prawy");
    const int x = place == QLatin1String("Prawy") ? 1500 : 150;
    for (QWidget *w : { static_cast<QWidget *>(logo), static_cast<QWidget *>(border),
             static_cast<QWidget *>(shadow) })
        w->setVisible(shown);
    logo->move(vui::twipsToPixels(double(x)), logo->y());
    shadow->move(vui::twipsToPixels(double(x + 30)), shadow->y());
    border->move(vui::twipsToPixels(double(x - 30)), border->y());
    const int lines = place == QLatin1String("Lewy") ? 1020 : 150;
    for (QLabel *l : samples(0))
        l->move(vui::twipsToPixels(double(lines)), l->y());
    border->borderStyle = m_styl.RapLogoRamka == 1 ? 1 : 0;
    border->borderColor = colour(m_styl.RapLogoKolRamki);
    shadow->borderStyle = 0;
    shadow->fillColor = m_styl.RapLogoCien == 1 ? QColor(Qt::black) : QColor();
    QList<StylShape *> table { picStrona->findChild<StylShape *>(QStringLiteral("shTabela")),
        picStrona->findChild<StylShape *>(QStringLiteral("shSuma")) };
    for (int i = 1; i <= 5; ++i)
        table << picStrona->findChild<StylShape *>(QStringLiteral("liniaTab%1").arg(i));
    for (StylShape *s : table) {
        s->borderStyle = m_styl.RapLinieStyl;
        s->borderColor = colour(m_styl.RapLinieKolor);
        s->update();
    }
    for (StylShape *s : { obra, cien, border, shadow })
        s->update();
}

void rapParStyl::standardClicked(bool checked)
{
    if (checked) {
        StylStandardowy();
        return;
    }
    PointerHourglass();
    setUpdatesEnabled(false);
    StylRaportu stored;
    RepStyleRead(stored);
    m_styl = m_read = stored;
    PokazStyl();
    setUpdatesEnabled(true);
    PointerDefault();
}

void rapParStyl::zapisz()
{
    if (!UserWriteCheck())
        return;
    m_styl.RapStandard = cbStandard->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    RepStyleSaveChanged(m_styl, m_read);
    RapStyl() = m_styl;
    accept();
}

void rapParStyl::podglad()
{
    PointerHourglass();
    const bool show = picStrona->isHidden();
    picStrona->setVisible(show);
    setFixedSize(vui::fittedTwips(this, show ? 8900 : 6100, 5000));
    cmdPodglad->setText(show ? QStringLiteral("<< Podgląd") : QStringLiteral("Podgląd >>"));
    PointerDefault();
}
