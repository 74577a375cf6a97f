/*
 * Builds the export parameters dialog rapExppar: four tabs of options for the page range, text
 * format, spreadsheet and HTML, which the export dialog reads back through params(). The
 * constructor creates every control with its default, links the radio buttons that enable their
 * number boxes, and connects OK to accept and Anuluj to reject. UstawOkno, given the chosen format
 * code, leaves visible only the tabs for that format. OK only hides the dialog, so params() still
 * returns the confirmed values afterwards, while reject unloads it.
 */
#include "core/pointer.h"
#include "platform/ui/buttonrow.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/kelupdown.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"
#include "report_ui/rapexport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Gives a new widget its object name and returns the same pointer, so a control is created, named
// and stored in one expression.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The values are tab indices and follow the order in which the constructor adds the tabs;
// UstawOkno compares them with tabParam's indices, so adding or reordering a tab means changing
// this list too.
enum Tab { Strony, Format, Excel, Html };

} // namespace

rapExppar::rapExppar(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("rapExppar"));
    setWindowTitle(QStringLiteral("Parametry"));
    // A fixed-size tool window without the help, minimize and maximize buttons.
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint | Qt::Tool)
        & ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinMaxButtonsHint));
    tabParam = named(new QTabWidget(this), "tabParam");

    // "Strony"
    auto *strony = new QWidget;
    auto *zakres = new QGroupBox(QStringLiteral("Zakres stron"), strony);
    obWszystkie = named(new QRadioButton(QStringLiteral("Wszystkie"), zakres), "obWszystkie");
    obZakres = named(new QRadioButton(QStringLiteral("Zakres"), zakres), "obZakres");
    // "Wszystkie" starts checked, so both range boxes start disabled until "Zakres" is chosen.
    obWszystkie->setChecked(true);
    const auto upDown = [&](const char *name) {
        auto *u = named(new vui::KelUpDown(zakres), name);
        // Pages run from 1 to 99999, and five characters are exactly enough for the largest; both
        // boxes start at 1.
        u->setLimits(1, 99999);
        u->setMaxLength(5);
        u->setValue(1);
        u->setEnabled(false);
        return u;
    };
    txtOdStrony = upDown("txtOdStrony");
    txtDostrony = upDown("txtDostrony");
    auto *range = new QHBoxLayout;
    range->addWidget(obZakres);
    range->addWidget(new QLabel(QStringLiteral("od"), zakres));
    range->addWidget(txtOdStrony);
    range->addWidget(new QLabel(QStringLiteral("do"), zakres));
    range->addWidget(txtDostrony);
    auto *zakresLayout = new QVBoxLayout(zakres);
    zakresLayout->addWidget(obWszystkie);
    zakresLayout->addLayout(range);
    (new QVBoxLayout(strony))->addWidget(zakres);
    tabParam->addTab(strony, QStringLiteral("Strony"));

    // "Format"
    auto *format = new QWidget;
    // The field separator defaults to a comma and the text delimiter to a double quote.
    txtSeparator = named(new QLineEdit(QStringLiteral(","), format), "txtSeparator");
    txtDelimiter = named(new QLineEdit(QStringLiteral("\""), format), "txtDelimiter");
    cbFormatLiczbe = named(
        new QCheckBox(QStringLiteral("Formatuj liczby jak w raporcie"), format), "cbFormatLiczbe");
    cbFormatDate = named(
        new QCheckBox(QStringLiteral("Formatuj daty jak w raporcie"), format), "cbFormatDate");
    auto *formatLayout = new QFormLayout(format);
    formatLayout->addRow(QStringLiteral("Separator danych"), txtSeparator);
    formatLayout->addRow(QStringLiteral("Ogranicznik tekstu"), txtDelimiter);
    formatLayout->addRow(cbFormatLiczbe);
    formatLayout->addRow(cbFormatDate);
    tabParam->addTab(format, QStringLiteral("Format"));

    // "Excel"
    auto *excel = new QWidget;
    cbNaglowki = named(new QCheckBox(QStringLiteral("Nagłówki kolumn"), excel), "cbNaglowki");
    cbFunkcje = named(
        new QCheckBox(QStringLiteral("Użyj funkcji arkusza dla obliczania sum częściowych"), excel),
        "cbFunkcje");
    auto *szer = new QGroupBox(QStringLiteral("Szerokośc kolumn"), excel);
    obSzerRaport = named(new QRadioButton(QStringLiteral("Jak w raporcie"), szer), "obSzerRaport");
    obSzerStala = named(new QRadioButton(QStringLiteral("Stała"), szer), "obSzerStala");
    // "Jak w raporcie" starts checked, so the fixed width box, preset to 10, stays disabled until
    // "Stała" is chosen.
    obSzerRaport->setChecked(true);
    txtSzerKolumn = named(new vui::KelNumber(szer), "txtSzerKolumn");
    txtSzerKolumn->setFormat(QStringLiteral("#,##0.00"));
    txtSzerKolumn->setValue(10);
    txtSzerKolumn->setEnabled(false);
    auto *szerLayout = new QHBoxLayout(szer);
    szerLayout->addWidget(obSzerRaport);
    szerLayout->addWidget(obSzerStala);
    szerLayout->addWidget(txtSzerKolumn);
    auto *wiersz = new QGroupBox(QStringLiteral("Format wiersza"), excel);
    obWierszRaport
        = named(new QRadioButton(QStringLiteral("Jak w raporcie"), wiersz), "obWierszRaport");
    obWierszTabular
        = named(new QRadioButton(
                    QStringLiteral("Tabularyczny (wszystkie kolumny w jednym wierszu)"), wiersz),
            "obWierszTabular");
    obWierszTabular->setChecked(true);
    auto *wierszLayout = new QVBoxLayout(wiersz);
    wierszLayout->addWidget(obWierszRaport);
    wierszLayout->addWidget(obWierszTabular);
    auto *excelLayout = new QVBoxLayout(excel);
    excelLayout->addWidget(cbNaglowki);
    excelLayout->addWidget(cbFunkcje);
    excelLayout->addWidget(szer);
    excelLayout->addWidget(wiersz);
    tabParam->addTab(excel, QStringLiteral("Excel"));

    // "HTML"
    auto *html = new QWidget;
    cbHLMLStrony
        = named(new QCheckBox(QStringLiteral("Podziel tekst na strony"), html), "cbHLMLStrony");
    cbHTMLNawigator
        = named(new QCheckBox(QStringLiteral("Na końcu strony dodaj nawigator stron"), html),
            "cbHTMLNawigator");
    auto *htmlLayout = new QVBoxLayout(html);
    htmlLayout->addWidget(cbHLMLStrony);
    htmlLayout->addWidget(cbHTMLNawigator);
    htmlLayout->addStretch();
    tabParam->addTab(html, QStringLiteral("HTML"));

    cmdOk = vui::button(this, "cmdOk", QStringLiteral("OK"));
    cmdOk->setDefault(true);
    cmdAnuluj = vui::button(this, "cmdAnuluj", QStringLiteral("Anuluj"));
    auto *buttons = vui::buttonRow({ cmdOk, cmdAnuluj });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabParam);
    layout->addLayout(buttons);

    // Radio buttons in one group box exclude each other, so choosing "Zakres" unchecks
    // "Wszystkie", and this toggled(false) enables both range boxes; choosing "Wszystkie" again
    // disables them.
    connect(obWszystkie, &QRadioButton::toggled, this, [this](bool all) {
        txtOdStrony->setEnabled(!all);
        txtDostrony->setEnabled(!all);
    });
    // The column width box is enabled exactly while "Stała" is checked.
    connect(obSzerStala, &QRadioButton::toggled, txtSzerKolumn, &QWidget::setEnabled);
    // OK only hides: the dialog stays loaded, and so confirmed, with its values
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdAnuluj, &QPushButton::clicked, this, &rapExppar::reject);
    PointerDefault();
}

void rapExppar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    PointerDefault();
}

void rapExppar::reject()
{
    // The base reject hides the dialog first; m_unloading then makes the unload run only once if
    // reject is reached again while the dialog is being unloaded.
    QDialog::reject();
    if (m_unloading)
        return;
    m_unloading = true;
    vui::unloadWindow(this);
}

void rapExppar::UstawOkno(qint16 par_index)
{
    // The tab indices, taken from Tab, that stay visible for the code.
    std::vector<int> shown;
    switch (par_index) {
    case 2:
    case 5:
    case 6:
    case 7:
    case 9:
        shown = { Format };
        break;
    case 31:
    case 35:
        shown = { Strony };
        break;
    case 22:
    case 28:
    case 30:
        shown = { Excel };
        break;
    case 24:
    case 25:
    case 32:
        // For example, code 24 shows "Strony" and "HTML" and hides "Format" and "Excel".
        shown = { Strony, Html };
        break;
    // An unknown code returns before the loop, so neither the visible tabs nor the current tab
    // change.
    default:
        return; // the tabs stay as they are
    }
    // Each tab is shown when its index is in the list and hidden otherwise, so a tab hidden for an
    // earlier code comes back when a later code lists it.
    for (int t = 0; t < tabParam->count(); ++t)
        tabParam->setTabVisible(t, std::find(shown.begin(), shown.end(), t) != shown.end());
    // The first tab listed comes to the front; for code 24 that is "Strony".
    tabParam->setCurrentIndex(shown.front());
}

ExpParams rapExppar::params() const
{
    ExpParams p;
    // Every value is read whatever the enabled state: with "Wszystkie" checked, the range boxes
    // still report their values (1 unless changed), and the width box still reports its number.
    p.wszystkie = obWszystkie->isChecked();
    p.odStrony = txtOdStrony->value();
    p.doStrony = txtDostrony->value();
    p.separator = txtSeparator->text();
    p.delimiter = txtDelimiter->text();
    p.formatLiczby = cbFormatLiczbe->isChecked();
    p.formatDaty = cbFormatDate->isChecked();
    p.naglowki = cbNaglowki->isChecked();
    p.funkcje = cbFunkcje->isChecked();
    p.szerStala = obSzerStala->isChecked();
    p.szerKolumn = txtSzerKolumn->number();
    p.wierszTabular = obWierszTabular->isChecked();
    p.htmlStrony = cbHLMLStrony->isChecked();
    p.htmlNawigator = cbHTMLNawigator->isChecked();
    return p;
}
