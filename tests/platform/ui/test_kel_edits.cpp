// The maker's edit controls: number, date (and its refusal of a day that does not exist), up-down,
// browse box and colour.

#include "platform/text/currency.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kelcolor.h"
#include "platform/ui/keldate.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/kelupdown.h"
#include "support/scriptedprompts.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

using vui::KelDate;
using vui::KelNumber;

namespace {
// Tests the edit controls: a number box, a date box, an up-down box, a text box with a browse
// button, and a colour picker. Each test builds one control, drives it either by code (setValue,
// setFormat, setRange) or by simulated keys and focus moves, then checks Value, Text, validity and
// the signals caught by spies. The data-driven tests pair a _data function with a test that reads
// each row through QFETCH. The date refusal test needs a shown, active window and ScriptedPrompts.
// Each expected message is queued before the action that raises it, and verifyAllUsed then
// confirms that none was left unanswered.
const QChar kNbsp(0x00A0);
}

class TestKelEdits : public QObject {
    Q_OBJECT

private slots:
    void numberEventsByCodeAndUser();
    void numberDisplayFormat_data();
    void numberDisplayFormat();
    void numberTypingRules();
    void numberRangeOnLeaving();
    void dateParsing_data();
    void dateParsing();
    void dateValueTextAndValidity();
    void dateSetFromText_data();
    void dateSetFromText();
    void dateLooksLikeDate_data();
    void dateLooksLikeDate();
    void dateThatDoesNotExistIsRefused();
    void upDownClickAndColor();
};

// valueChanged counts every change of value, whether set by code or typed, while valueEdited and
// dataChanged react only to typing. The test expects the text "12,5" and Currency raw 125000 to
// equal 12.5, so neither raises a second valueChanged.
void TestKelEdits::numberEventsByCodeAndUser()
{
    KelNumber box;
    QSignalSpy changed(&box, &KelNumber::valueChanged);
    QSignalSpy edited(&box, &KelNumber::valueEdited);
    QVERIFY(box.isNull());
    QVERIFY(box.Value().isNull());

    box.setValue(12.5);
    QCOMPARE(changed.size(), 1);
    box.setValue(QStringLiteral("12,5"));
    QCOMPARE(changed.size(), 1); // equal value: no event
    box.setValue(QVariant::fromValue(vtext::Currency::fromRaw(125000)));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(edited.size(), 0);
    QVERIFY(!box.dataChanged());

    box.clear();
    // Typing uses the comma as the decimal separator.
    QTest::keyClicks(&box, QStringLiteral("7,25"));
    QCOMPARE(box.Value().toDouble(), 7.25);
    QVERIFY(edited.size() >= 1);
    QVERIFY(box.dataChanged());
    // A null QVariant empties the box, which leaves both its value and its text empty.
    box.setValue(QVariant());
    QVERIFY(box.isNull());
    QCOMPARE(box.Text(), QString());
}

void TestKelEdits::numberDisplayFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    // Thousands are grouped with the non-breaking space and decimals follow a comma, as in the
    // grid's formats.
    QTest::newRow("amount") << "#,##0.00" << 1234.5
                            << QString(QStringLiteral("1") + kNbsp + QStringLiteral("234,50"));
    QTest::newRow("rate") << "0.0000" << 4.3 << "4,3000";
    QTest::newRow("whole") << "#,##0" << -12.0 << "-12";
    QTest::newRow("general") << "General Number" << 0.125 << "0,125";
    QTest::newRow("no format") << "" << 3.0 << "3";
}

void TestKelEdits::numberDisplayFormat()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, shown);
    KelNumber box;
    box.setFormat(format);
    box.setValue(value);
    QCOMPARE(box.Text(), shown);
}

void TestKelEdits::numberTypingRules()
{
    KelNumber box;
    // std::nullopt leaves the maximum open, while the minimum of 0 is what refuses a minus sign.
    box.setRange(0.0, std::nullopt);
    box.setDecimals(2);
    box.setMaxLength(6);
    // Traced: '-' is dropped (minimum 0), '1' kept, 'a' dropped, '2' kept, ',' kept as the
    // separator, '3' kept, '.' dropped as a second separator, '4' kept, and '5' onward dropped
    // beyond two decimals.
    QTest::keyClicks(&box, QStringLiteral("-1a2,3.456789"));
    // No minus with a minimum of 0, no letters, one separator, two decimals, six characters.
    QCOMPARE(box.text(), QStringLiteral("12,34"));
    QCOMPARE(box.Value().toDouble(), 12.34);
    // parse returns an optional, so value_or(0) gives 0 for refused text; a blank is accepted as a
    // group separator.
    QCOMPARE(KelNumber::parse(QStringLiteral("1 234,5")).value_or(0), 1234.5);
    QVERIFY(!KelNumber::parse(QStringLiteral("-")));
    bool ok = true;
    // The optional ok out-parameter is also cleared when the text is refused.
    QVERIFY(!KelNumber::parse(QStringLiteral("1,2,3"), &ok));
    QVERIFY(!ok);
}

void TestKelEdits::numberRangeOnLeaving()
{
    KelNumber month;
    month.setRange(1.0, 12.0);
    QSignalSpy edited(&month, &KelNumber::valueEdited);
    // The range is not enforced while typing: 13 stays until the box is left.
    QTest::keyClicks(&month, QStringLiteral("13"));
    QCOMPARE(month.Value().toDouble(), 13.0);
    // Leaving clamps 13 to 12 and raises valueEdited again, hence at least two edits.
    emit month.editingFinished();
    QCOMPARE(month.Value().toDouble(), 12.0);
    QCOMPARE(month.Text(), QStringLiteral("12"));
    QVERIFY(edited.size() >= 2);
    // Limits 0 and 0 (as the report parameters pass them) mean no range.
    KelNumber free;
    // Limits of 0 and 0 disable the range, so -50 survives leaving the box.
    free.setRange(0.0, 0.0);
    free.setValue(-50);
    emit free.editingFinished();
    QCOMPARE(free.Value().toDouble(), -50.0);
}

void TestKelEdits::dateParsing_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    const QString dmy = QStringLiteral("dd.MM.yyyy");
    QTest::newRow("canonical") << dmy << "05.03.2024" << QDate(2024, 3, 5);
    QTest::newRow("short parts") << dmy << "5.3.2024" << QDate(2024, 3, 5);
    // By these rows a two-digit year 24 reads as 2024 and 98 as 1998.
    QTest::newRow("two-digit year") << dmy << "05.03.24" << QDate(2024, 3, 5);
    QTest::newRow("last century") << dmy << "05.03.98" << QDate(1998, 3, 5);
    QTest::newRow("digits only") << dmy << "05032024" << QDate(2024, 3, 5);
    QTest::newRow("iso") << dmy << "2024-03-05" << QDate(2024, 3, 5);
    // A day that does not exist yields a null QDate rather than a rolled-over date.
    QTest::newRow("no such day") << dmy << "30.02.2024" << QDate();
    QTest::newRow("no date") << dmy << "jutro" << QDate();
    // In the month format the day defaults to 1.
    QTest::newRow("month") << QStringLiteral("MM.yyyy") << "3.2024" << QDate(2024, 3, 1);
    QTest::newRow("month canonical")
        << QStringLiteral("MM.yyyy") << "11.2023" << QDate(2023, 11, 1);
}

void TestKelEdits::dateParsing()
{
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(KelDate::parse(text, format), date);
}

void TestKelEdits::dateValueTextAndValidity()
{
    KelDate box;
    QSignalSpy changed(&box, &KelDate::valueChanged);
    QSignalSpy edited(&box, &KelDate::valueEdited);
    QVERIFY(box.isNull());
    // An empty date box counts as valid; only text that is not a date is invalid.
    QVERIFY(box.isValid());
    box.setValue(QDate(2024, 5, 31));
    QCOMPARE(box.Text(), QStringLiteral("31.05.2024"));
    // The stored ISO text names the same day, so no second valueChanged follows.
    box.setValue(QStringLiteral("2024-05-31")); // the stored form
    QCOMPARE(changed.size(), 1);
    box.clear();
    // Month 13 leaves the value null and invalid, yet dataChanged records the typing.
    QTest::keyClicks(&box, QStringLiteral("31.13.2024"));
    QVERIFY(!box.isValid());
    QVERIFY(box.isNull());
    QVERIFY(box.dataChanged());
    box.setValue(QVariant());
    QVERIFY(box.isValid());
    QCOMPARE(box.Text(), QString());
    // The month format of a register that keeps the month of sale.
    box.setFormat(QStringLiteral("MM.yyyy"));
    // The month format cuts the date to the first of its month; values set by code add no
    // valueEdited, so the count stays at 1 from the typing.
    box.setValue(QDate(2024, 5, 31));
    QCOMPARE(box.Text(), QStringLiteral("05.2024"));
    QCOMPARE(box.date(), QDate(2024, 5, 1));
    QCOMPARE(edited.size(), 1);
}

void TestKelEdits::dateSetFromText_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("shown");
    const QString dmy = QStringLiteral("dd.MM.yyyy");
    const QString my = QStringLiteral("MM.yyyy");
    // Every good row expects this date; the stored "2026-12-15" in a month box also reads as 1
    // December.
    const QDate dec1(2026, 12, 1);
    // A remembered report date is kept as the box shows it; it once sent the box round itself
    // until the stack ran out.
    QTest::newRow("shown form") << dmy << "01.12.2026" << dec1 << true << "01.12.2026";
    QTest::newRow("stored form") << dmy << "2026-12-01" << dec1 << true << "01.12.2026";
    QTest::newRow("stored date and time")
        << dmy << "2026-12-01 10:30:00" << dec1 << true << "01.12.2026";
    QTest::newRow("shown form in a month box") << my << "01.12.2026" << dec1 << true << "12.2026";
    QTest::newRow("stored form in a month box") << my << "2026-12-15" << dec1 << true << "12.2026";
    QTest::newRow("month form in a month box") << my << "12.2026" << dec1 << true << "12.2026";
    // Text that is not a date is kept as shown, with a null date and isValid false; an empty text
    // stays valid.
    QTest::newRow("no such day") << dmy << "31.02.2026" << QDate() << false << "31.02.2026";
    QTest::newRow("no date") << dmy << "xyz" << QDate() << false << "xyz";
    QTest::newRow("no date in a month box") << my << "xyz" << QDate() << false << "xyz";
    QTest::newRow("empty") << dmy << "" << QDate() << true << "";
}

void TestKelEdits::dateSetFromText()
{
    QFETCH(QString, format);
    QFETCH(QString, value);
    QFETCH(QDate, date);
    QFETCH(bool, valid);
    QFETCH(QString, shown);
    KelDate box;
    box.setFormat(format);
    // Twice: a second setting of the same text must read it the same way.
    for (int round = 0; round < 2; ++round) {
        box.setValue(value);
        QCOMPARE(box.date(), date);
        QCOMPARE(box.isValid(), valid);
        QCOMPARE(box.Text(), shown);
    }
}

void TestKelEdits::dateLooksLikeDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("looks");
    // looksLikeDate judges the form only: 31.02 looks like a date although the day does not exist,
    // while a bare "14" does not.
    QTest::newRow("a day that does not exist") << "31.02.2026" << true;
    QTest::newRow("two-digit year with dashes") << "1-2-26" << true;
    QTest::newRow("iso") << "2026-02-31" << true;
    QTest::newRow("a wording") << "od daty otrzymania faktury" << false;
    QTest::newRow("the placeholder") << "[data]" << false;
    QTest::newRow("a number of days") << "14" << false;
}

void TestKelEdits::dateLooksLikeDate()
{
    QFETCH(QString, text);
    QFETCH(bool, looks);
    QCOMPARE(KelDate::looksLikeDate(text), looks);
}

// A day that does not exist is refused under the box's name (its label's text), by an action's
// check and by leaving the box for another input control; the focus goes back into the box,
// on its tab page. Leaving it for a button, or a good date, says nothing.
void TestKelEdits::dateThatDoesNotExistIsRefused()
{
    // Each answer() queues a reply for a prompt whose text starts with the given words; prompts
    // raised in a different order fail the test.
    uitest::ScriptedPrompts prompts;
    QWidget window;
    auto *tabs = new QTabWidget(&window);
    auto *first = new QWidget;
    auto *other = new QLineEdit(first);
    auto *button = new QPushButton(QStringLiteral("Anuluj"), first);
    auto *second = new QWidget;
    auto *form = new QFormLayout(second);
    auto *box = new KelDate;
    // fieldName drops the '&' shortcut marker and the trailing colon from the label text.
    form->addRow(QStringLiteral("&Od daty:"), box);
    auto *next = new QLineEdit;
    form->addRow(QStringLiteral("Do daty"), next);
    (new QVBoxLayout(first))->addWidget(other);
    first->layout()->addWidget(button);
    tabs->addTab(first, QStringLiteral("Ogólne"));
    tabs->addTab(second, QStringLiteral("Parametry"));
    (new QVBoxLayout(&window))->addWidget(tabs);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(box->fieldName(), QStringLiteral("Od daty"));

    const QString text = KelDate::invalidText(QStringLiteral("Od daty"), "31.02.2026", false);
    QCOMPARE(text,
        QStringLiteral("Pole „Od daty”: 31.02.2026 nie jest poprawną datą. Wprowadź datę w postaci "
                       "dd.mm.rrrr."));
    // Both days are missing from the calendar: February has 28 days in 2025 and never 31.
    for (const QString &typed : { QStringLiteral("31.02.2026"), QStringLiteral("29.02.2025") }) {
        // An action's check, with the box on a tab page not shown.
        tabs->setCurrentIndex(1);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, typed);
        // Switching to the first page makes checkAll bring the box's own page back.
        tabs->setCurrentIndex(0);
        prompts.answer(vui::Answer::Ok, QStringLiteral("Pole „Od daty”: ") + typed);
        // checkAll returns false, warns with the exclamation icon, shows the page, focuses the box
        // and selects the bad text.
        QVERIFY(!KelDate::checkAll(&window));
        QCOMPARE(tabs->currentIndex(), 1);
        QTRY_VERIFY(box->hasFocus());
        QCOMPARE(box->selectedText(), typed);
        QCOMPARE(prompts.asked().last().icon, vui::Icon::Exclamation);
        // Leaving for another input control: told once the focus has moved, and put back.
        prompts.answer(vui::Answer::Ok, QStringLiteral("Pole „Od daty”: ") + typed);
        // A tab move to another input control triggers the check; the QTRY waits are needed
        // because the prompt comes only after focus has moved.
        next->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(prompts.pending(), 0);
        QTRY_VERIFY(box->hasFocus());
    }
    // Leaving for a button asks nothing (its action checks what it uses).
    const int asked = int(prompts.asked().size());
    tabs->setCurrentIndex(0);
    // A mouse focus on a button raises no prompt, so the count of asked prompts stays the same.
    button->setFocus(Qt::MouseFocusReason);
    QTest::qWait(20);
    QCOMPARE(int(prompts.asked().size()), asked);
    // A day that exists, or nothing, passes.
    for (const QString &good : { QStringLiteral("28.02.2026"), QString() }) {
        box->setFocus();
        box->selectAll();
        // With all text selected, Delete empties the box to test the empty case.
        if (good.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, good);
        QVERIFY(KelDate::checkAll(&window));
        next->setFocus(Qt::TabFocusReason);
        QTest::qWait(20);
    }
    QCOMPARE(int(prompts.asked().size()), asked);
    prompts.verifyAllUsed();
}

void TestKelEdits::upDownClickAndColor()
{
    vui::KelUpDown copies;
    // A value above the limits is clamped to the maximum, 100.
    copies.setLimits(1, 100);
    copies.setMaxLength(3);
    copies.setValue(500);
    QCOMPARE(copies.Value(), 100);
    QCOMPARE(copies.maxLength(), 3);

    vui::KelClick path;
    QSignalSpy browse(&path, &vui::KelClick::browseClicked);
    path.setButtonText(QStringLiteral("Przeglądaj..."));
    // Value and text are separate: setText does not touch the value 42, and text set by code is
    // not counted by dataChanged, while typed text is.
    path.setValue(42);
    path.setText(QStringLiteral("ABC"));
    path.click();
    QCOMPARE(browse.size(), 1);
    QCOMPARE(path.Value().toInt(), 42);
    QVERIFY(!path.dataChanged());
    QTest::keyClicks(path.lineEdit(), QStringLiteral("D"));
    QVERIFY(path.dataChanged());
    QCOMPARE(path.Text(), QStringLiteral("ABCD"));

    // Colour numbers: red in the low byte; the high bit names a system colour; 1 is none.
    QCOMPARE(vui::colorFromNumber(255), QColor(255, 0, 0));
    // Traced: red 0 fills the low byte, green 128 becomes 0x80 in the middle byte, and blue 255
    // becomes 0xFF in the high byte, giving 0xFF8000.
    QCOMPARE(vui::numberFromColor(QColor(0, 128, 255)), 0xFF8000);
    QPalette p;
    p.setColor(QPalette::ToolTipBase, QColor(1, 2, 3));
    // The test expects this number to pick ToolTipBase from the palette passed in, not a fixed
    // colour.
    QCOMPARE(vui::colorFromNumber(-2147483624, p), QColor(1, 2, 3));
    QVERIFY(!vui::colorFromNumber(vui::kNoColor).isValid());

    uitest::ScriptedPrompts prompts;
    // The first click receives a colour; the second is cancelled with std::nullopt.
    prompts.answerColor(QColor(0, 128, 255)).answerColor(std::nullopt);
    vui::KelColor color;
    QSignalSpy colorChanged(&color, &vui::KelColor::valueChanged);
    QCOMPARE(color.Value(), vui::kNoColor);
    color.click();
    QCOMPARE(color.Value(), 0xFF8000);
    color.click(); // cancelled: unchanged
    QCOMPARE(color.Value(), 0xFF8000);
    // The cancelled click leaves the value unchanged and raises no signal, so only one
    // valueChanged is counted.
    QCOMPARE(colorChanged.size(), 1);
    prompts.verifyAllUsed();
}

QTEST_MAIN(TestKelEdits)
#include "test_kel_edits.moc"
