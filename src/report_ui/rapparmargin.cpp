/*
 * Builds the margins dialog rapParMargin: a printer list, a template width choice and up-down
 * boxes for the top, bottom and left margins in millimetres, shown over a scaled drawing of the
 * page. Choosing a printer or width runs RysujPapier, which scales the page, draws the grey edge
 * lines and loads the stored margins. Editing a margin runs placeTemplate, which moves the hatched
 * template and recomputes the read-only right margin. While code changes controls, m_loading stays
 * set, so those changes neither clear "Standard" nor enable OK.
 */
#include "report_ui/rapparmargin.h"

#include "core/errorreport.h"
#include "core/pointer.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "platform/report/output.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kelupdown.h"
#include "platform/ui/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace {

constexpr double kTwipsPerMm = 56.7;

// The template rectangle, hatched with crossing diagonal lines.
class Hatched : public QFrame {
public:
    using QFrame::QFrame;

protected:
    // Fills the widget with a grey diagonal cross pattern and draws a black border; the rectangle
    // shrinks by one pixel on the right and bottom so those edges fall inside the widget.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QBrush(Qt::gray, Qt::DiagCrossPattern));
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// A plain frame filled with one colour through its palette's Window role; autofill has to be on,
// or the colour is not painted.
QFrame *shape(QWidget *parent, const char *name, const QColor &color)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, color);
    f->setPalette(pal);
    return f;
}

// Converts a rectangle in dialog twips to pixels, keeping width and height at one pixel or more so
// that a 15-twip line or a tiny template never disappears.
QRect pixels(const QRect &twips)
{
    return QRect(vui::twipsToPixels(double(twips.left())), vui::twipsToPixels(double(twips.top())),
        qMax(1, vui::twipsToPixels(double(twips.width()))),
        qMax(1, vui::twipsToPixels(double(twips.height()))));
}

vui::KelUpDown *margin(QWidget *parent, const char *name, int top)
{
    // Every margin box has the same left edge (960 twips) and the same size, and only its top
    // differs; the "mm" label sits 60 twips past the box's right edge (960 + 735 = 1695) and 45
    // twips lower.
    auto *u = vui::placeTwips(new vui::KelUpDown(parent), name, 960, top, 735, 315);
    u->setLimits(0, 999);
    u->setMaxLength(4);
    auto *mm = new QLabel(QStringLiteral("mm"), parent);
    mm->setGeometry(pixels(QRect(1755, top + 45, 300, 255)));
    return u;
}

} // namespace

rapParMargin::rapParMargin(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("rapParMargin"));
    setWindowTitle(QStringLiteral("Marginesy"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint)
        & ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint));
    auto *lp = vui::label(this, nullptr, QStringLiteral("Drukarka"));
    lp->setGeometry(pixels(QRect(120, 120, 1200, 255)));
    cmbPrinter = vui::placeTwips(new QComboBox(this), "cmbPrinter", 120, 375, 4335, 315);
    auto *ls = vui::label(this, nullptr, QStringLiteral("Szerokość szablonu raporu"));
    ls->setGeometry(pixels(QRect(120, 750, 2500, 255)));
    cmbSzerSzab = vui::placeTwips(new vui::KelCombo(this), "cmbSzerSzab", 120, 1005, 2100, 315);
    const auto caption = [this](const char *text, int top) {
        vui::label(this, nullptr, QString::fromUtf8(text))
            ->setGeometry(pixels(QRect(120, top + 45, 800, 255)));
    };
    caption("Górny", 1440);
    upGorny = margin(this, "upGorny", 1440);
    caption("Dolny", 1845);
    upDolny = margin(this, "upDolny", 1845);
    caption("Lewy", 2250);
    upLewy = margin(this, "upLewy", 2250);
    caption("Prawy", 2655);
    upPrawy = margin(this, "upPrawy", 2655);
    // The right margin is computed rather than edited: the box is disabled, allows negative
    // values, and placeTemplate sets it from MarginRight.
    upPrawy->setLimits(-999, 999);
    upPrawy->setMaxLength(3);
    upPrawy->setEnabled(false);
    cbStandard = vui::placeTwips(
        new QCheckBox(QStringLiteral("Standard"), this), "cbStandard", 120, 3105, 1800, 255);
    cmdZapisz = vui::button(this, "cmdZapisz", QStringLiteral("OK"));
    cmdZapisz->setGeometry(pixels(QRect(2340, 3405, 1000, 375)));
    cmdZapisz->setDefault(true);
    cmdAnuluj = vui::button(this, "cmdAnuluj", QStringLiteral("Anuluj"));
    cmdAnuluj->setGeometry(pixels(QRect(3450, 3405, 1000, 375)));

    picPapier = new QWidget(this);
    picPapier->setObjectName(QStringLiteral("picPapier"));
    // The drawing area covers the dialog from its corner and is lowered beneath the controls; the
    // paper, the shadow, the template and the lines are its children.
    picPapier->setGeometry(pixels(QRect(0, 0, 4600, 3300)));
    picPapier->lower();
    shCien = shape(picPapier, "shCien", Qt::black);
    auto *paper = shape(picPapier, "shPapier", Qt::white);
    paper->setFrameShape(QFrame::Box);
    shRaport = new Hatched(picPapier);
    shRaport->setObjectName(QStringLiteral("shRaport"));
    linLewy = shape(picPapier, "linLewy", QColor(0xC0, 0xC0, 0xC0));
    linGorny = shape(picPapier, "linGorny", QColor(0xC0, 0xC0, 0xC0));
    linDolny = shape(picPapier, "linDolny", QColor(0xC0, 0xC0, 0xC0));
    linPrawy = shape(picPapier, "linPrawy", palette().color(QPalette::Inactive, QPalette::Mid));
    setFixedSize(vui::fittedTwips(this, 4700, 3950));

    connect(cmbPrinter, &QComboBox::activated, this, [this] { choosePrinter(); });
    // A change of template width redraws the page; OK is enabled only for a change the user makes,
    // not for one made while loading.
    connect(cmbSzerSzab, &vui::KelCombo::valueChanged, this, [this] {
        RysujPapier();
        if (!m_loading)
            cmdZapisz->setEnabled(true);
    });
    // Top and bottom edits pass different flags from left edits, but edited ignores the flags.
    connect(upGorny, &QSpinBox::valueChanged, this, [this] { edited(true, false); });
    connect(upDolny, &QSpinBox::valueChanged, this, [this] { edited(true, false); });
    connect(upLewy, &QSpinBox::valueChanged, this, [this] { edited(false, true); });
    connect(cbStandard, &QCheckBox::toggled, this, &rapParMargin::standardToggled);
    // OK stores the selected printer (empty when none is selected), the width code, the Standard
    // flag and the three edited margins. The right margin is not stored because it is recomputed
    // from the left one. OK is then disabled again and the dialog is accepted.
    connect(cmdZapisz, &QPushButton::clicked, this, [this] {
        RegPrintKeySave(printerInList(), cmbSzerSzab->Value().toString(),
            cbStandard->isChecked() ? 1 : 0, qint16(upGorny->value()), qint16(upDolny->value()),
            qint16(upLewy->value()));
        cmdZapisz->setEnabled(false);
        accept();
    });
    connect(cmdAnuluj, &QPushButton::clicked, this, &QDialog::reject);

    // Opening: a failing step is skipped.
    m_loading = true;
    // The two template widths the user can choose, stored by their codes "A4" and "15".
    cmbSzerSzab->AddEntry(QStringLiteral("A4"), QStringLiteral("185 mm - papier A4"));
    cmbSzerSzab->AddEntry(QStringLiteral("15"), QStringLiteral("305 mm - papier 15'"));
    try {
        QStringList names;
        // Only printers for which MarginPrinters gives a page are listed, so every listed name can
        // be drawn.
        for (const QString &name : MarginPrinters().names())
            if (MarginPrinters().page(name))
                names << name;
        m_hasPrinters = !names.isEmpty();
        cmbPrinter->addItems(names);
        // No printer is selected at first, so printerInList is empty and currentPage falls back to
        // the program printer until a match is found below.
        cmbPrinter->setCurrentIndex(-1);
        // Setting "A4" emits valueChanged, which already draws the page through RysujPapier.
        cmbSzerSzab->setValue(QStringLiteral("A4"));
        // The program printer is preferred and the default printer is used only when none is set;
        // a name missing from the list leaves nothing selected.
        QString current = report::programPrinterName();
        if (current.isEmpty())
            current = MarginPrinters().defaultName();
        const int index = cmbPrinter->findText(current);
        if (index >= 0) {
            cmbPrinter->setCurrentIndex(index);
            choosePrinter();
        }
    } catch (...) {
    }
    // Without any drawable printer, all four boxes are disabled and RysujPapier draws nothing.
    for (auto *box : { upGorny, upDolny, upLewy, upPrawy })
        if (!m_hasPrinters)
            box->setEnabled(false);
    m_loading = false;
    // RysujPapier ends by enabling OK, so OK is disabled here and a freshly opened dialog has
    // nothing to save.
    cmdZapisz->setEnabled(false);
    PointerDefault();
}

QString rapParMargin::printerInList() const
{
    return cmbPrinter->currentIndex() >= 0 ? cmbPrinter->currentText() : QString();
}

PrinterPage rapParMargin::currentPage() const
{
    const QString chosen = printerInList();
    // The selected printer is used, or else the program printer; a name without a page gives a
    // default-constructed PrinterPage.
    const QString name = chosen.isEmpty() ? report::programPrinterName() : chosen;
    return MarginPrinters().page(name).value_or(PrinterPage());
}

PrinterPage rapParMargin::MarginesyDrukarki() const
{
    // Returns the same page as currentPage; RysujPapier reads its left, top, right and bottom
    // fields to place the grey lines.
    return currentPage();
}

void rapParMargin::choosePrinter()
{
    PointerHourglass();
    // The selection becomes the program printer at once, not only when OK is pressed.
    report::setProgramPrinterName(cmbPrinter->currentText());
    RysujPapier();
    if (!m_loading)
        cmdZapisz->setEnabled(true);
    PointerDefault();
}

void rapParMargin::MarginesyStandard()
{
    // The previous m_loading is restored rather than cleared, so a call made from RysujPapier
    // while loading stays in loading mode.
    const bool loading = m_loading;
    m_loading = true;
    upGorny->setValue(15);
    upDolny->setValue(15);
    upLewy->setValue(15);
    m_loading = loading;
}

void rapParMargin::RysujPapier()
{
    if (!m_hasPrinters)
        return;
    Trapped(QString(), [&] {
        const PrinterPage page = currentPage();
        m_pageWidth = page.width;
        // The page is fitted into m_box, and the two scales are page twips per drawing twip. For
        // example, an 11906-twip page drawn 2000 twips wide gives 5.953, so a 340-twip left edge
        // draws its line at 57.
        m_paper = MarginFitPaper(m_box, page.width, page.height);
        const PrinterPage unprintable = MarginesyDrukarki();
        m_templateWidth = MarginTemplateTwips(cmbSzerSzab->Value().toString());
        m_vertical = m_paper.height() > 0 ? double(page.height) / m_paper.height() : 0;
        m_horizontal = m_paper.width() > 0 ? double(page.width) / m_paper.width() : 0;
        // A zero-sized drawing leaves the lines where they were and avoids dividing by zero.
        if (m_vertical != 0 && m_horizontal != 0) {
            m_lines[0] = int(unprintable.left / m_horizontal);
            m_lines[1] = int(unprintable.top / m_vertical);
            // The right and bottom lines are measured back from the paper's right and bottom
            // edges.
            m_lines[2] = int(m_paper.width() - unprintable.right / m_horizontal);
            m_lines[3] = int(m_paper.height() - unprintable.bottom / m_vertical);
        }
        m_template.setWidth(m_horizontal != 0 ? int(m_templateWidth / m_horizontal) : 0);
        // The starting values for the stored-margin read, which is keyed by the printer in the
        // list and the width code.
        qint16 standard = 1;
        qint16 top = 15;
        qint16 bottom = 15;
        qint16 left = 20;
        RegPrintKeyRead(
            printerInList(), cmbSzerSzab->Value().toString(), standard, top, bottom, left);
        const bool loading = m_loading;
        // With m_loading set, the check box and margin boxes change without edited or
        // standardToggled reacting.
        m_loading = true;
        cbStandard->setChecked(standard == 1);
        if (standard == 1) {
            MarginesyStandard();
        } else {
            upGorny->setValue(top);
            upDolny->setValue(bottom);
            upLewy->setValue(left);
        }
        m_loading = loading;
        placeTemplate();
        // OK is enabled on every redraw; the constructor disables it again after opening.
        cmdZapisz->setEnabled(true);
    });
}

void rapParMargin::placeTemplate()
{
    // Nothing is placed until RysujPapier has found nonzero scales.
    if (m_vertical == 0 || m_horizontal == 0)
        return;
    // Margins in millimetres become drawing twips. For example, top and bottom of 15 mm with
    // m_vertical 8.419 and a paper 2000 high give a top of 101 and a height of int(2000 - 1701 /
    // 8.419) = 1797.
    m_template.moveTop(int(upGorny->value() * kTwipsPerMm / m_vertical));
    m_template.setHeight(
        int(m_paper.height() - (upGorny->value() + upDolny->value()) * kTwipsPerMm / m_vertical));
    const int width = m_template.width();
    // Only the left edge moves with the left margin; the width stays as RysujPapier set it from
    // the template width.
    m_template.moveLeft(int(upLewy->value() * kTwipsPerMm / m_horizontal));
    m_template.setWidth(width);
    // Setting the right margin box does not call edited, because that box is not connected.
    upPrawy->setValue(MarginRight(m_pageWidth, m_templateWidth, upLewy->value()));
    placeShapes();
}

void rapParMargin::placeShapes()
{
    // the paper box in the dialog's twips; the shapes inside the paper are placed from its corner
    const QPoint corner = m_paper.topLeft();
    // The shadow is the paper box moved 30 twips right and down; it was created before the paper,
    // so it lies beneath it.
    shCien->setGeometry(pixels(m_paper.translated(30, 30)));
    // The paper frame has no member, so it is found by its object name; the template and lines are
    // stored relative to the paper, so they are offset by its corner.
    if (auto *paper = picPapier->findChild<QFrame *>(QStringLiteral("shPapier")))
        paper->setGeometry(pixels(m_paper));
    shRaport->setGeometry(pixels(m_template.translated(corner)));
    // Each line is 15 twips thick and spans the whole paper.
    linLewy->setGeometry(pixels(QRect(corner.x() + m_lines[0], corner.y(), 15, m_paper.height())));
    linPrawy->setGeometry(pixels(QRect(corner.x() + m_lines[2], corner.y(), 15, m_paper.height())));
    linGorny->setGeometry(pixels(QRect(corner.x(), corner.y() + m_lines[1], m_paper.width(), 15)));
    linDolny->setGeometry(pixels(QRect(corner.x(), corner.y() + m_lines[3], m_paper.width(), 15)));
    // Raising the template first and the lines after it keeps the lines drawn over the hatched
    // template, and both over the paper.
    for (QWidget *w : { static_cast<QWidget *>(shRaport), static_cast<QWidget *>(linLewy),
             static_cast<QWidget *>(linPrawy), static_cast<QWidget *>(linGorny),
             static_cast<QWidget *>(linDolny) })
        w->raise();
}

void rapParMargin::edited(bool, bool)
{
    // Changes made by code while loading are ignored.
    if (m_loading)
        return;
    cmdZapisz->setEnabled(true);
    // Clearing Standard with m_loading set keeps standardToggled from reacting.
    m_loading = true;
    cbStandard->setChecked(false);
    m_loading = false;
    placeTemplate();
}

void rapParMargin::standardToggled(bool checked)
{
    // Checks made by code while loading are ignored.
    if (m_loading)
        return;
    // Unchecking keeps the current margins; either way the change enables OK.
    if (checked) {
        MarginesyStandard();
        placeTemplate();
    }
    cmdZapisz->setEnabled(true);
}
