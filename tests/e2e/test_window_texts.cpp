// Every window of the window catalogue, opened on the sample database at 96 dpi with the font a
// desktop without a theme gives (DejaVu Sans 9 pt): each text shows whole (labels, buttons, check
// boxes, group titles, the entries of fixed lists, grid headers, and the dates, numbers and
// amounts of grids and boxes), each one-line box is wide enough to type in, the window opens at
// least as large as its layout needs, and no two captions of a window share their Alt letter.

#include "desk.h"

#include "forms_common/coolbar.h"
#include "main_window/windowcatalog.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kellist.h"
#include "platform/ui/modal.h"
#include "platform/ui/twips.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using uitest::UiHarness;

namespace {

int textWidth(const QWidget *w, const QString &text)
{
    return w->fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

QString where(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

QString cut(const QWidget *w, const QString &text, int needed, int has)
{
    return QStringLiteral("%1 „%2”: %3 px potrzeba, jest %4").arg(where(w), text).arg(needed).arg(has);
}

// A value the user reads whole, whatever the column or box: a figure (a number, an amount, a
// date, a classification symbol), a word with a figure or an "@" in it (a product symbol, an
// e-mail address), or such a word after its label ("NIP: 725-18-01-126"), or a file's path. A name
// may be cut; these never.
bool isCodeText(const QString &text)
{
    static const QRegularExpression code(
        QStringLiteral("^(?:\\p{L}[\\p{L} ]{0,11}: )?\\S*[0-9@]\\S*$"));
    return vui::isFigureText(text) || code.match(text.trimmed()).hasMatch()
        || text.startsWith(QLatin1Char('/'));
}

void checkLabel(const QLabel *l, QStringList &faults)
{
    if (l->text().isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text())
        || !l->pixmap().isNull())
        return;
    const QRect box = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    if (l->wordWrap()) {
        const int needed = l->heightForWidth(l->width());
        if (needed > l->height())
            faults << cut(l, l->text(), needed, l->height()) + QStringLiteral(" (wysokość)");
        return;
    }
    const int needed = textWidth(l, l->text());
    if (needed > box.width())
        faults << cut(l, l->text(), needed, box.width());
}

void checkButton(const QAbstractButton *b, QStringList &faults)
{
    if (b->text().isEmpty())
        return;
    if (const auto *t = qobject_cast<const QToolButton *>(b))
        if (t->toolButtonStyle() == Qt::ToolButtonIconOnly && !t->icon().isNull())
            return;
    int needed = 0;
    if (qobject_cast<const QCheckBox *>(b) || qobject_cast<const QRadioButton *>(b)) {
        needed = b->sizeHint().width();
    } else {
        const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        needed = textWidth(b, b->text()) + 2 * frame + 2;
        if (!b->icon().isNull())
            needed += b->iconSize().width() + 4;
    }
    if (needed > b->width())
        faults << cut(b, b->text(), needed, b->width());
}

void checkCombo(const QComboBox *c, QStringList &faults)
{
    // a list of the user's records (contractors, products) may be cut and scrolled; a fixed choice
    // of the program's own entries shows whole
    // a box one types into shows its value whole when it is one word (a unit, a symbol)
    if (c->isEditable()) {
        const QString value = c->currentText();
        const QLineEdit *e = c->lineEdit();
        const int room = e ? e->width() - 4 : c->width();
        if (!value.isEmpty() && !value.contains(QLatin1Char(' ')) && textWidth(c, value) > room)
            faults << cut(c, value, textWidth(c, value) + c->width() - room, c->width());
        return;
    }
    if (c->count() > 40)
        return;
    const int needed = vui::comboWidthFor(c);
    if (needed > c->width()) {
        QString longest;
        for (int i = 0; i < c->count(); ++i)
            if (textWidth(c, c->itemText(i)) > textWidth(c, longest))
                longest = c->itemText(i);
        faults << cut(c, longest, needed, c->width());
    }
}

void checkLineEdit(const QLineEdit *e, QStringList &faults)
{
    const QMargins m = e->textMargins();
    const int frame = 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
    const int room = e->width() - frame - m.left() - m.right() - 4;
    if (!e->text().isEmpty() && isCodeText(e->text()) && textWidth(e, e->text()) > room)
        faults << cut(e, e->text(), textWidth(e, e->text()) + frame + 4, e->width());
    // a box holds a few characters at the least, as many as it takes when it takes fewer
    if (!e->isReadOnly()) {
        const int chars = qMin(e->maxLength(), 5);
        const int needed = e->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('0')));
        if (needed > room)
            faults << cut(e, QStringLiteral("(%1 znaków)").arg(chars), needed + frame + 4, e->width());
    }
}

// A grid's text as its cell or header section lays it out before cutting it short: the laid-out
// width, fractions and all (a rounded advance can be a pixel short).
int laidOutWidth(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    return qCeil(line.naturalTextWidth());
}

// The room a cell's text has where the view paints it: the cell (a table draws its grid line
// inside the column's width) less the margin the style's item drawing keeps on either side.
int textRoom(const QTableView *t, const QModelIndex &index)
{
    const int margin = t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
    return t->visualRect(index).width() - 2 * margin;
}

void checkTable(const QTableView *t, QStringList &faults)
{
    const QAbstractItemModel *model = t->model();
    if (!model)
        return;
    const QHeaderView *head = t->horizontalHeader();
    const int margin = t->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, head);
    for (int c = 0; c < model->columnCount(); ++c) {
        if (t->isColumnHidden(c) || t->columnWidth(c) <= 0)
            continue;
        const int width = t->columnWidth(c);
        if (!head->isHidden()) {
            const QString caption = model->headerData(c, Qt::Horizontal).toString();
            const int needed = laidOutWidth(head->font(), caption) + 2 * margin;
            if (!caption.isEmpty() && needed > width)
                faults << cut(t, QStringLiteral("nagłówek ") + caption, needed, width);
        }
        // an unbound grid's captions are its row 0, painted in the cell's own (bold) face; the
        // sums under a list are no captions and keep the list's widths
        const auto *flex = qobject_cast<const vui::FlexGrid *>(t);
        if (flex && flex->columnsFitTexts() && flex->item(0, c)) {
            const QTableWidgetItem *caption = flex->item(0, c);
            const int needed = laidOutWidth(caption->font().resolve(t->font()), caption->text());
            const int room = textRoom(t, model->index(0, c));
            if (!caption->text().isEmpty() && needed > room)
                faults << cut(t, QStringLiteral("nagłówek ") + caption->text(),
                    needed + width - room, width);
        }
        for (int r = 0; r < qMin(model->rowCount(), 20); ++r) {
            const QString text = model->index(r, c).data(Qt::DisplayRole).toString();
            if (text.isEmpty() || !isCodeText(text))
                continue;
            const int needed = laidOutWidth(t->font(), text);
            const int room = textRoom(t, model->index(r, c));
            if (needed > room) {
                faults << cut(t, QStringLiteral("%1, wiersz %2: %3")
                                     .arg(model->headerData(c, Qt::Horizontal).toString())
                                     .arg(r + 1)
                                     .arg(text),
                    needed + width - room, width);
                break;
            }
        }
    }
}

// The texts of a shown window that do not fit their controls.
QStringList cutTexts(QWidget *window)
{
    QStringList faults;
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (!w->isVisibleTo(window) || w->window() != window || w->width() <= 0)
            continue;
        if (auto *l = qobject_cast<QLabel *>(w))
            checkLabel(l, faults);
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            checkButton(b, faults);
        else if (auto *c = qobject_cast<QComboBox *>(w))
            checkCombo(c, faults);
        else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            if (!qobject_cast<QComboBox *>(e->parentWidget()))
                checkLineEdit(e, faults);
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            const int needed = textWidth(g, g->title()) + 16;
            if (!g->title().isEmpty() && needed > g->width())
                faults << cut(g, g->title(), needed, g->width());
        } else if (auto *t = qobject_cast<QTableView *>(w))
            checkTable(t, faults);
    }
    // a window laid out by a layout opens at least at the size its layout asks for (where no box
    // is squeezed below its text), as far as the screen has room
    if (window->layout() && window->isWindow()) {
        const QSize needed = window->sizeHint()
                                 .boundedTo(window->screen()->availableGeometry().size()
                                     - QSize(16, 48))
                                 .boundedTo(window->maximumSize());
        if (window->width() < needed.width() || window->height() < needed.height())
            faults << QStringLiteral("okno %1×%2, układ potrzebuje %3×%4")
                          .arg(window->width())
                          .arg(window->height())
                          .arg(needed.width())
                          .arg(needed.height());
    }
    return faults;
}

// The same on every page of the window's tabs, each brought to the front in turn: a page behind
// is shown to the user as soon as he clicks its tab.
QStringList cutTextsOnEveryPage(QWidget *window)
{
    QStringList faults = cutTexts(window);
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        if (!tabs->isVisibleTo(window))
            continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == shown || !tabs->isTabVisible(i) || !tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            for (const QString &f : cutTexts(window))
                faults << tabs->tabText(i).remove(QLatin1Char('&')) + QStringLiteral(": ") + f;
        }
        tabs->setCurrentIndex(shown);
    }
    faults.removeDuplicates();
    return faults;
}

// The row of a list window's grid that shows the text in one of its columns; -1 when none.
int rowShowing(const QTableView *grid, const QString &text)
{
    const QAbstractItemModel *m = grid->model();
    for (int r = 0; m && r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->index(r, c).data().toString().startsWith(text))
                return r;
    return -1;
}

// The captions whose Alt letters a window offers, with the main window's menus for a child of
// the main window (its Alt letters reach the menu bar too).
QStringList captions(QWidget *window, const QMenuBar *bar)
{
    QStringList texts;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window))
            continue;
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            texts << b->text();
        else if (auto *l = qobject_cast<QLabel *>(w); l && l->buddy())
            texts << l->text();
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            texts << g->title();
        else if (auto *tabs = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
    }
    if (bar)
        for (const QAction *a : bar->actions())
            texts << a->text();
    return texts;
}

} // namespace

class TestWindowTexts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::primaryScreen()->logicalDotsPerInchX() == 96,
            "the layouts are checked at 96 dpi");
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        m_session = std::make_unique<desk::Session>();
        m_session->firstStart(8);
        QVERIFY(!WindowCatalogNames().isEmpty());
    }
    void cleanupTestCase() { m_session.reset(); }

    void windowShowsItsTexts_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : WindowCatalogNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    void windowShowsItsTexts()
    {
        QFETCH(QString, name);
        QWidget *w = vui::windows().load<QWidget>(name, WindowCatalogFactory(name));
        QVERIFY(w);
        const bool child = vui::kindOfName(name) == vui::WindowKind::List;
        // as the program shows them: a list inside the main window, every other window owned
        // by it (showOwned and showModal size a window alike)
        if (child)
            vui::showChild(w);
        else
            vui::showOwned(w, m_session->main);
        QVERIFY(QTest::qWaitForWindowExposed(w->window()));
        QCoreApplication::processEvents();
        const QStringList faults = cutTextsOnEveryPage(w);
        const QStringList letters = UiHarness::duplicateMnemonics(
            captions(w, child ? m_session->main->menuBar() : nullptr));
        UiHarness::closeWindows();
        QVERIFY2(faults.isEmpty(), qPrintable(QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
        QVERIFY2(letters.isEmpty(), qPrintable(QLatin1Char('\n') + letters.join(QLatin1Char('\n'))));
    }

    // On the small laptop's screen the main toolbar shows every one of its buttons: the bar has
    // room for them beside the selectors.
    void toolbarShowsEveryButton()
    {
        MdiMenu *main = m_session->main;
        // As a window still narrow at start leaves the bar: every band at its minimum; then the
        // window has its width.
        auto *cool = main->findChild<CoolBar *>(QStringLiteral("coolMenu"));
        QVERIFY(cool);
        for (int n = 1; n <= cool->bandCount(); ++n)
            cool->setBandWidth(n, cool->bandMinWidth(n));
        const QSize full = main->size();
        main->resize(full.width() - 100, full.height());
        QCoreApplication::processEvents();
        main->resize(full);
        QCoreApplication::processEvents();
        QStringList hidden;
        for (QAction *a : main->toolButtons()) {
            QWidget *button = main->toolMenu()->widgetForAction(a);
            if (!button || !button->isVisible())
                hidden << a->text();
        }
        QVERIFY2(hidden.isEmpty(),
            qPrintable(QStringLiteral("%1 (okno %2 px, pasek %3 px)")
                           .arg(hidden.join(QStringLiteral(", ")))
                           .arg(main->width())
                           .arg(main->toolMenu()->width())));
    }

    // The editor of a new document opens whole: the proposed number shows, the buyer's box is
    // wide, the grid of lines shows several rows. The size the user gives it is there again when
    // the program opens it next time.
    void editorOpensWholeAndKeepsItsSize()
    {
        QWidget *doc = newDocument();
        QVERIFY(doc);
        auto *numer = desk::ctl<QLineEdit>(doc, "txtNumer");
        QVERIFY(!numer->text().isEmpty());
        QVERIFY2(numer->fontMetrics().horizontalAdvance(QStringLiteral("88/12/2026")) + 8
                <= numer->width(),
            qPrintable(QString::number(numer->width())));
        QVERIFY(desk::ctl(doc, "txtNazkon")->width() >= 250);
        auto *lines = desk::ctl<QTableView>(doc, "gridPoz");
        QVERIFY2(lines->viewport()->height() >= 6 * lines->verticalHeader()->defaultSectionSize(),
            qPrintable(QString::number(lines->viewport()->height())));

        const QSize given = doc->size() + QSize(60, 40);
        doc->resize(given);
        desk::click(doc, "cmdZamknij");
        QVERIFY(!doc->isVisible());
        // the windows go as they go at exit; the next start builds them anew
        UiHarness::closeWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!vui::windows().find(QStringLiteral("dokFADOK")));
        doc = newDocument();
        QVERIFY(doc);
        QCOMPARE(doc->size(), given);
        desk::click(doc, "cmdZamknij");
        UiHarness::closeWindows();
    }

    // A correction shows its lines in two grids ("Winno być po korekcie" and the lines as they
    // were): both show their captions whole, whichever page is in front.
    void correctionGridsShowTheirCaptions()
    {
        QWidget *doc = newDocument();
        QVERIFY(doc);
        desk::ctl<vui::KelCombo>(doc, "cmbDok")->setValue(QStringLiteral("KFVAT"));
        QVERIFY(desk::ctl<QTabWidget>(doc, "tabPoz")->isTabVisible(1));
        const QStringList faults = cutTextsOnEveryPage(doc);
        UiHarness::closeWindows();
        QVERIFY2(faults.isEmpty(), qPrintable(QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
    }

    // Windows on the sample's records, not only empty ones: a product with its classification
    // symbol and unit ("Herbata czarna", 10.83.13.0, "opak") in its editor and in a document's
    // line, a contractor's contact person with an e-mail address. Their values show whole.
    void recordsShowTheirValues()
    {
        QStringList faults;
        auto openRecord = [&](const char *command, const char *listName, const QString &shown,
                              const char *editorName) -> QWidget * {
            m_session->main->action(QString::fromLatin1(command))->trigger();
            QWidget *list = desk::window(listName);
            auto *grid = list ? list->findChild<QTableView *>() : nullptr;
            const int row = grid ? rowShowing(grid, shown) : -1;
            if (row < 0)
                return nullptr;
            grid->selectRow(row);
            grid->setCurrentIndex(grid->model()->index(row, 0));
            desk::click(list, "cmdPopraw");
            QWidget *editor = desk::window(editorName);
            return editor && editor->isVisible() ? editor : nullptr;
        };

        QWidget *product = openRecord("mnuSloProdukty", "karSWPRO",
            QStringLiteral("Herbata czarna"), "dokSWPRO");
        QVERIFY(product);
        faults << cutTextsOnEveryPage(product);
        UiHarness::closeWindows();

        QWidget *contractor = openRecord(
            "mnuSloKontrah", "karSWKON", QStringLiteral("K00001"), "dokSWKON");
        QVERIFY(contractor);
        auto *persons = desk::ctl<vui::KelList>(contractor, "lstSWPKO");
        QVERIFY(persons->entryCount() > 0);
        persons->setListIndex(0);
        QCoreApplication::processEvents();
        QVERIFY(!desk::ctl<vui::KelClick>(contractor, "txtPEmail")->Text().isEmpty());
        faults << cutTextsOnEveryPage(contractor);
        UiHarness::closeWindows();

        QWidget *doc = newDocument();
        QVERIFY(doc);
        desk::click(doc, "cmdPozNowa");
        QWidget *line = desk::window("dokFAPOZ");
        QVERIFY(line);
        desk::click(line, "cmdNowa");
        desk::click(line, "cmdWpiszPro");
        QWidget *picker = desk::window("dajSWPRO");
        QVERIFY(picker);
        auto *grid = picker->findChild<QTableView *>();
        const int row = rowShowing(grid, QStringLiteral("Herbata czarna"));
        QVERIFY(row >= 0);
        grid->setCurrentIndex(grid->model()->index(row, 0));
        desk::click(picker, "cmdWpisz");
        QVERIFY(desk::ctl<vui::KelClick>(line, "txtSymksp")->Text().startsWith(QStringLiteral("10.")));
        faults << cutTextsOnEveryPage(line);
        UiHarness::closeWindows();
        QVERIFY2(faults.isEmpty(), qPrintable(QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
    }

private:
    // The list's "Nowy": the editor with a new document.
    QWidget *newDocument()
    {
        m_session->main->action(QStringLiteral("mnuKarDokum"))->trigger();
        QWidget *list = desk::window("karFADOK");
        if (!list)
            return nullptr;
        desk::click(list, "cmdNowy");
        QWidget *doc = desk::window("dokFADOK");
        return doc && doc->isVisible() ? doc : nullptr;
    }

    std::unique_ptr<desk::Session> m_session;
};

QTEST_MAIN(TestWindowTexts)
#include "test_window_texts.moc"
