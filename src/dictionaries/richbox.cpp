#include "dictionaries/richbox.h"

#include "core/regstore.h"
#include "platform/db/error.h"
#include "platform/text/rtf.h"
#include "platform/ui/host.h"
#include "platform/ui/prompts.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace slo {

namespace {

const QString kRtfMime = QStringLiteral("text/rtf");
const QString kRtfMimeAlt = QStringLiteral("application/rtf");
constexpr int kGroups = 7;
constexpr double kTwipsPerPixel = vtext::kRtfTwipsPerPixel;

enum class Tri { Off, On, Mixed };

Tri combine(Tri acc, bool on, bool first)
{
    const Tri t = on ? Tri::On : Tri::Off;
    if (first)
        return t;
    return acc == t ? acc : Tri::Mixed;
}

// Calls fn with the character format of every piece of text the cursor's selection covers; with
// no selection, with the format the next typed character gets.
template <class Fn> void forEachCharFormat(const QTextCursor &cursor, Fn &&fn)
{
    if (!cursor.hasSelection()) {
        fn(cursor.charFormat());
        return;
    }
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QTextDocument *doc = cursor.document();
    bool any = false;
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() + f.length() <= start || f.position() >= end)
                continue;
            fn(f.charFormat());
            any = true;
        }
    }
    if (!any)
        fn(cursor.charFormat());
}

// The blocks (paragraphs) the cursor's selection touches, or the cursor's block.
QList<QTextBlock> selectedBlocks(const QTextCursor &cursor)
{
    QList<QTextBlock> blocks;
    const QTextDocument *doc = cursor.document();
    if (!doc)
        return blocks;
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    for (QTextBlock b = doc->findBlock(cursor.selectionStart()); b.isValid(); b = b.next()) {
        blocks << b;
        if (b == last)
            break;
    }
    return blocks;
}

QString familyOf(const QTextCharFormat &f)
{
    const QStringList families = f.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.front();
}

} // namespace

// ---- the text box ---------------------------------------------------------------------------

RichTextEdit::RichTextEdit(QWidget *parent)
    : QTextEdit(parent)
{
    setObjectName(QStringLiteral("rtfData"));
    setAcceptRichText(false);
}

QString RichTextEdit::commandKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_B:
            return QStringLiteral("Bold");
        case Qt::Key_K:
            return QStringLiteral("Italic");
        case Qt::Key_U:
            return QStringLiteral("Underline");
        case Qt::Key_L:
            return QStringLiteral("Left");
        case Qt::Key_E:
            return QStringLiteral("Center");
        case Qt::Key_R:
            return QStringLiteral("Right");
        case Qt::Key_P:
            return QStringLiteral("Bullet");
        default:
            break;
        }
    } else if (mods == Qt::AltModifier) {
        if (event->key() == Qt::Key_Left)
            return QStringLiteral("Indent-");
        if (event->key() == Qt::Key_Right)
            return QStringLiteral("Indent+");
    }
    return QString();
}

bool RichTextEdit::event(QEvent *e)
{
    // Claim the toolbar's keys before any shortcut of the application or of the text box does.
    if (e->type() == QEvent::ShortcutOverride
        && !commandKey(static_cast<QKeyEvent *>(e)).isEmpty()) {
        e->accept();
        return true;
    }
    return QTextEdit::event(e);
}

void RichTextEdit::keyPressEvent(QKeyEvent *e)
{
    const QString key = commandKey(e);
    if (!key.isEmpty()) {
        e->accept();
        emit command(key);
        return;
    }
    QTextEdit::keyPressEvent(e);
}

bool RichTextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText() || source->hasFormat(kRtfMime) || source->hasFormat(kRtfMimeAlt);
}

void RichTextEdit::insertFromMimeData(const QMimeData *source)
{
    // RTF through the reader; anything else (HTML included) as plain text.
    for (const QString &mime : { kRtfMime, kRtfMimeAlt }) {
        if (!source->hasFormat(mime))
            continue;
        const QByteArray bytes = source->data(mime);
        if (bytes.size() > vtext::RtfLimits().maxInput)
            break;
        const QString rtf = vtext::decodeRtfBytes(bytes);
        if (!vtext::isRtf(rtf))
            break;
        QTextDocument scratch;
        vtext::readRtf(rtf, &scratch);
        textCursor().insertFragment(QTextDocumentFragment(&scratch));
        ensureCursorVisible();
        return;
    }
    if (source->hasText()) {
        textCursor().insertText(source->text());
        ensureCursorVisible();
    }
}

QMimeData *RichTextEdit::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    const QTextDocumentFragment fragment = textCursor().selection();
    data->setText(fragment.toPlainText());
    QTextDocument scratch;
    QTextCursor(&scratch).insertFragment(fragment);
    data->setData(kRtfMime, vtext::writeRtf(scratch).toLatin1());
    return data;
}

// ---- the window -----------------------------------------------------------------------------

FrmRichBox::FrmRichBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRichBox"));
    setWindowTitle(QStringLiteral("Szablon"));
    setWindowFlags(
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    rtfData = new RichTextEdit(this);
    connect(
        rtfData, &RichTextEdit::command, this, [this](const QString &key) { ToolbarAkcja(key); });
    connect(rtfData, &QTextEdit::cursorPositionChanged, this, [this] { followSelection(); });
    connect(rtfData, &QTextEdit::selectionChanged, this, [this] { followSelection(); });
    connect(rtfData, &QTextEdit::currentCharFormatChanged, this, [this] { followSelection(); });
    rtfData->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rtfData, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        prepareContextMenu();
        m_mnuWstaw->popup(rtfData->viewport()->mapToGlobal(pos));
    });

    buildToolbar();
    buildContextMenu();

    cmdZapisz = new QPushButton(QStringLiteral("Zapisz"), this);
    cmdZapisz->setObjectName(QStringLiteral("cmdZapisz"));
    cmdZapisz->setAutoDefault(false);
    cmdAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    cmdAnuluj->setObjectName(QStringLiteral("cmdAnuluj"));
    cmdAnuluj->setAutoDefault(false);
    connect(cmdZapisz, &QPushButton::clicked, this, [this] { save(); });
    connect(cmdAnuluj, &QPushButton::clicked, this, [this] { reject(); });

    placeOverMainWindow();
    relayout();
    followSelection();
    rtfData->setFocus();
}

FrmRichBox::~FrmRichBox() = default;

void FrmRichBox::buildToolbar()
{
    toolbarRTF = new QToolBar(this);
    toolbarRTF->setObjectName(QStringLiteral("toolbarRTF"));
    toolbarRTF->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const auto add = [this](const char *key, const QString &glyph, const QString &tip,
                         bool checkable, const char *icon) {
        auto *a = new QAction(QIcon::fromTheme(QString::fromLatin1(icon)), glyph, toolbarRTF);
        a->setObjectName(QString::fromLatin1(key));
        a->setToolTip(tip);
        a->setCheckable(checkable);
        const QString k = QString::fromLatin1(key);
        connect(a, &QAction::triggered, this, [this, k] { ToolbarAkcja(k); });
        toolbarRTF->addAction(a);
        return a;
    };
    add("File", QStringLiteral("…"), QStringLiteral("Wczytaj z pliku"), false, "document-open");
    toolbarRTF->addSeparator();

    cmbFontName = new QComboBox(toolbarRTF);
    cmbFontName->setObjectName(QStringLiteral("cmbFontName"));
    cmbFontName->setEditable(true);
    cmbFontName->setInsertPolicy(QComboBox::NoInsert);
    QStringList families = QFontDatabase::families();
    std::sort(families.begin(), families.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    cmbFontName->addItems(families);
    cmbFontName->setMinimumWidth(160);
    toolbarRTF->addWidget(cmbFontName);
    cmbFontSize = new QComboBox(toolbarRTF);
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize->setEditable(true);
    cmbFontSize->setInsertPolicy(QComboBox::NoInsert);
    for (int size = 8; size <= 72; size += 2)
        cmbFontSize->addItem(QString::number(size));
    toolbarRTF->addWidget(cmbFontSize);
    connect(cmbFontName, &QComboBox::textActivated, this, [this](const QString &name) {
        if (m_following || name.trimmed().isEmpty())
            return;
        QTextCharFormat f;
        f.setFontFamilies(QStringList { name.trimmed() });
        rtfData->mergeCurrentCharFormat(f);
        rtfData->setFocus();
    });
    connect(cmbFontSize, &QComboBox::textActivated, this, [this](const QString &text) {
        bool ok = false;
        const double size = QLocale().toDouble(text, &ok);
        if (m_following || !ok || size <= 0)
            return;
        QTextCharFormat f;
        f.setFontPointSize(size);
        rtfData->mergeCurrentCharFormat(f);
        rtfData->setFocus();
    });
    toolbarRTF->addSeparator();

    add("Bold", QStringLiteral("B"), QStringLiteral("Pogrubienie"), true, "format-text-bold");
    add("Italic", QStringLiteral("I"), QStringLiteral("Kursywa"), true, "format-text-italic");
    add("Underline", QStringLiteral("U"), QStringLiteral("Podkreślenie"), true,
        "format-text-underline");
    toolbarRTF->addSeparator();
    m_alignGroup = new QActionGroup(toolbarRTF);
    m_alignGroup->addAction(add("Left", QStringLiteral("L"), QStringLiteral("Wyrównaj do lewej"),
        true, "format-justify-left"));
    m_alignGroup->addAction(add(
        "Center", QStringLiteral("C"), QStringLiteral("Wyśrodkuj"), true, "format-justify-center"));
    m_alignGroup->addAction(add("Right", QStringLiteral("R"), QStringLiteral("Wyrównaj do prawej"),
        true, "format-justify-right"));
    toolbarRTF->addSeparator();
    add("Bullet", QStringLiteral("•"), QStringLiteral("Wypunktowanie"), true,
        "format-list-unordered");
    add("Indent-", QStringLiteral("<"), QStringLiteral("Zmniejsz wcięcie"), false,
        "format-indent-less");
    add("Indent+", QStringLiteral(">"), QStringLiteral("Zwiększ wcięcie"), false,
        "format-indent-more");
    toolbarRTF->addSeparator();

    QAction *insert = add("Insert", QStringLiteral("@"), QStringLiteral("Wstaw pole"), false, "");
    m_insertMenu = new QMenu(this);
    m_insertMenu->setObjectName(QStringLiteral("mnuInsert"));
    insert->setMenu(m_insertMenu);
    insert->setEnabled(false);
    m_insertButton = qobject_cast<QToolButton *>(toolbarRTF->widgetForAction(insert));
    if (m_insertButton)
        m_insertButton->setPopupMode(QToolButton::MenuButtonPopup);
}

void FrmRichBox::buildContextMenu()
{
    m_mnuWstaw = new QMenu(this);
    m_mnuWstaw->setObjectName(QStringLiteral("mnuWstaw"));
    m_mnuPola = m_mnuWstaw->addMenu(QStringLiteral("Wstaw pole"));
    m_mnuPola->setObjectName(QStringLiteral("mnuPola"));
    m_mnuPola->setEnabled(false);
    for (int g = 1; g <= kGroups; ++g) {
        QMenu *group = m_mnuPola->addMenu(QStringLiteral("Wstaw grupa %1").arg(g));
        group->setObjectName(QStringLiteral("mnuPolaGrupa%1").arg(g));
        m_groups << group;
        m_groupFields << 0;
    }
    resetFields();
    m_mnuWstaw->addSeparator();
    const auto item = [this](const char *name, const QString &caption, auto slot) {
        QAction *a = m_mnuWstaw->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    item("mnuWytnij", QStringLiteral("Wy&tnij"), [this] {
        QTextCursor c = rtfData->textCursor();
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(c.selection().toPlainText());
        c.removeSelectedText();
    });
    item("mnuKopiuj", QStringLiteral("&Kopiuj"), [this] {
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(rtfData->textCursor().selection().toPlainText());
    });
    item("mnuWklej", QStringLiteral("Wkl&ej"),
        [this] { rtfData->textCursor().insertText(QApplication::clipboard()->text()); });
    item(
        "mnuUsun", QStringLiteral("&Usuń"), [this] { rtfData->textCursor().removeSelectedText(); });
    m_mnuWstaw->addSeparator();
    item("mnuZaznacz", QStringLiteral("Zaznacz &wszystko"), [this] { rtfData->selectAll(); });
}

void FrmRichBox::resetFields()
{
    // Group 1 shown, the others hidden, each with its placeholder "(brak)" of an empty token.
    m_insertMenu->clear();
    for (int g = 0; g < kGroups; ++g) {
        QMenu *group = m_groups.at(g);
        group->clear();
        group->setTitle(QStringLiteral("Wstaw grupa %1").arg(g + 1));
        group->menuAction()->setVisible(g == 0);
        QAction *placeholder = group->addAction(QStringLiteral("(brak)"));
        placeholder->setObjectName(QStringLiteral("mnuGrupa%1").arg(g + 1));
        placeholder->setData(QString());
        connect(placeholder, &QAction::triggered, this,
            [this, placeholder] { insertField(placeholder->data().toString()); });
        m_groupFields[g] = 0;
    }
}

void FrmRichBox::setRMenu(const QString &opcje)
{
    if (opcje.isEmpty())
        return;
    QStringList items = opcje.split(QLatin1Char(';'));
    if (items.size() > 1 && items.back().isEmpty())
        items.removeLast();
    for (const QString &item : std::as_const(items))
        if (item.size() < 2)
            throw dao::Error(5, QStringLiteral("frmRichBox"),
                QStringLiteral("Nieprawidłowy element listy pól: „%1”.").arg(item));
    int headings = 0;
    for (const QString &item : std::as_const(items)) {
        const QChar digit = item.at(0);
        const QString text = item.mid(2);
        const QString token = QLatin1Char('@') + text;
        if (digit == QLatin1Char('0')) {
            ++headings;
            if (headings <= kGroups) {
                m_groups.at(headings - 1)->setTitle(text);
                m_groups.at(headings - 1)->menuAction()->setVisible(true);
            }
        } else if (digit >= QLatin1Char('1') && digit <= QLatin1Char('7')) {
            const int g = digit.digitValue() - 1;
            QMenu *group = m_groups.at(g);
            QAction *a
                = m_groupFields.at(g) == 0 ? group->actions().front() : group->addAction(QString());
            a->setObjectName(QStringLiteral("mnuGrupa%1").arg(g + 1));
            a->setText(text);
            a->setData(token);
            if (m_groupFields.at(g) > 0)
                connect(
                    a, &QAction::triggered, this, [this, a] { insertField(a->data().toString()); });
            ++m_groupFields[g];
        }
        QAction *entry = m_insertMenu->addAction(text);
        entry->setData(token);
        connect(entry, &QAction::triggered, this, [this, token] { insertField(token); });
    }
    if (QAction *insert = toolbarRTF->findChild<QAction *>(QStringLiteral("Insert")))
        insert->setEnabled(true);
    m_mnuPola->setEnabled(true);
}

void FrmRichBox::insertField(const QString &token)
{
    rtfData->setFocus();
    rtfData->textCursor().insertText(token);
}

void FrmRichBox::setText(const QString &tekst)
{
    if (tekst.isEmpty())
        rtfData->clear();
    else
        vtext::readRtf(tekst, rtfData->document());
    rtfData->moveCursor(QTextCursor::Start);
    rtfData->document()->setModified(false);
    followSelection();
}

QString FrmRichBox::Text() const
{
    return vtext::writeRtf(*rtfData->document());
}

void FrmRichBox::setRTFTools(bool on)
{
    m_tools = on;
    relayout();
}

// ---- size and place -------------------------------------------------------------------------

void FrmRichBox::placeOverMainWindow()
{
    QWidget *main = vui::host() ? vui::host()->window() : nullptr;
    const int toolbarWidth = toolbarRTF->sizeHint().width() + 50 / int(kTwipsPerPixel) + 1;
    if (!main || main->width() <= 0 || main->height() <= 0) {
        resize(std::max(600, toolbarWidth), 450);
        return;
    }
    const QRect m = main->frameGeometry();
    const int width = std::max(m.width() / 2, toolbarWidth);
    const int height = int(m.height() * 0.9);
    // Near the right edge of the main window, a twentieth of its own width away.
    const int left = m.left() + m.width() - width - int(width * 0.05);
    const int top = m.top() + int(m.height() * 0.05);
    setGeometry(left, top, width, height);
}

void FrmRichBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    rtfData->setFocus();
}

void FrmRichBox::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    relayout();
}

void FrmRichBox::relayout()
{
    const int gap = 100 / int(kTwipsPerPixel); // 100 twips
    const QSize button = cmdZapisz ? cmdZapisz->sizeHint() : QSize(90, 28);
    const int buttonTop = height() - button.height() - gap;
    if (cmdZapisz) {
        cmdAnuluj->setGeometry(width() - gap - 100, buttonTop, 100, button.height());
        cmdZapisz->setGeometry(width() - 2 * gap - 200, buttonTop, 100, button.height());
    }
    const int left = gap;
    const int toolbarHeight = toolbarRTF->sizeHint().height();
    toolbarRTF->setGeometry(0, 0, width(), toolbarHeight);
    toolbarRTF->setVisible(m_tools);
    const int top = m_tools ? toolbarHeight + gap / 2 : 150 / int(kTwipsPerPixel);
    rtfData->setGeometry(
        left, top, std::max(10, width() - 2 * left), std::max(10, buttonTop - top - gap));
}

// ---- commands -------------------------------------------------------------------------------

void FrmRichBox::ToolbarAkcja(const QString &key)
{
    // Every step ignores errors: a command that cannot act leaves the text as it was.
    try {
        if (key == QLatin1String("File"))
            loadFile();
        else if (key == QLatin1String("Bold") || key == QLatin1String("Italic")
            || key == QLatin1String("Underline"))
            toggleCharAttribute(key);
        else if (key == QLatin1String("Left"))
            setAlignment(Qt::AlignLeft);
        else if (key == QLatin1String("Center"))
            setAlignment(Qt::AlignHCenter);
        else if (key == QLatin1String("Right"))
            setAlignment(Qt::AlignRight);
        else if (key == QLatin1String("Bullet"))
            toggleBullet();
        else if (key == QLatin1String("Indent-"))
            indent(-kIndentStepTwips);
        else if (key == QLatin1String("Indent+"))
            indent(kIndentStepTwips);
    } catch (const std::exception &) {
    }
    followSelection();
}

void FrmRichBox::toggleCharAttribute(const QString &key)
{
    const auto has = [&](const QTextCharFormat &f) {
        if (key == QLatin1String("Bold"))
            return f.fontWeight() >= QFont::DemiBold;
        if (key == QLatin1String("Italic"))
            return f.fontItalic();
        return f.fontUnderline();
    };
    Tri state = Tri::Off;
    bool first = true;
    forEachCharFormat(rtfData->textCursor(), [&](const QTextCharFormat &f) {
        state = combine(state, has(f), first);
        first = false;
    });
    const bool on = state != Tri::On; // mixed or off: on; on: off
    QTextCharFormat f;
    if (key == QLatin1String("Bold"))
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    else if (key == QLatin1String("Italic"))
        f.setFontItalic(on);
    else
        f.setFontUnderline(on);
    rtfData->mergeCurrentCharFormat(f);
}

void FrmRichBox::setAlignment(Qt::Alignment alignment)
{
    QTextBlockFormat f;
    f.setAlignment(alignment);
    rtfData->textCursor().mergeBlockFormat(f);
}

void FrmRichBox::toggleBullet()
{
    QTextCursor cursor = rtfData->textCursor();
    const QList<QTextBlock> blocks = selectedBlocks(cursor);
    const bool allOn = std::all_of(
        blocks.begin(), blocks.end(), [](const QTextBlock &b) { return b.textList() != nullptr; });
    cursor.beginEditBlock();
    if (!allOn) {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        lf.setIndent(0);
        QTextList *list = nullptr;
        for (const QTextBlock &b : blocks) {
            QTextCursor c(b);
            QTextBlockFormat bf = b.blockFormat();
            bf.setProperty(vtext::kRtfBulletIndentProperty, -kBulletIndentTwips);
            bf.setTextIndent(0);
            c.setBlockFormat(bf);
            if (QTextList *old = b.textList())
                old->remove(b);
            if (list)
                list->add(b);
            else
                list = c.createList(lf);
        }
    } else {
        for (const QTextBlock &b : blocks) {
            if (QTextList *list = b.textList())
                list->remove(b);
            QTextCursor c(b);
            QTextBlockFormat bf = b.blockFormat();
            bf.clearProperty(vtext::kRtfBulletIndentProperty);
            bf.setTextIndent(0);
            bf.setIndent(0);
            c.setBlockFormat(bf);
        }
    }
    cursor.endEditBlock();
}

void FrmRichBox::indent(int twips)
{
    QTextCursor cursor = rtfData->textCursor();
    cursor.beginEditBlock();
    for (const QTextBlock &b : selectedBlocks(cursor)) {
        QTextBlockFormat bf = b.blockFormat();
        const int current = int(std::lround(bf.leftMargin() * kTwipsPerPixel));
        bf.setLeftMargin(std::max(0, current + twips) / kTwipsPerPixel);
        QTextCursor(b).setBlockFormat(bf);
    }
    cursor.endEditBlock();
}

bool RichTextLossAccepted(
    const QString &rtf, const QString &subject, const QString &consequence, QWidget *parent)
{
    const QStringList lost = vtext::rtfUnsupportedContent(rtf);
    if (lost.isEmpty())
        return true;
    return vui::msgBox(subject
                   + QStringLiteral(" zawiera elementy, których edytor tekstu nie obsługuje: ")
                   + lost.join(QStringLiteral(", ")) + QStringLiteral(". ") + consequence,
               vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No, QString(), parent)
        == vui::Answer::Yes;
}

void FrmRichBox::loadFile()
{
    vui::FileRequest request;
    request.mode = vui::FileMode::Open;
    request.initialDir = RegSettings().FolderDokumenty;
    request.filters = { { QStringLiteral("Rich Text Format"), QStringLiteral("*.rtf") } };
    const std::optional<QString> path = vui::prompts().file(request, this);
    if (!path || path->isEmpty())
        return;
    QFile file(*path);
    const vtext::RtfLimits limits;
    if (!file.open(QIODevice::ReadOnly) || file.size() > limits.maxInput)
        return;
    const QString rtf = vtext::decodeRtfBytes(file.readAll());
    if (!vtext::isRtf(rtf))
        return;
    QTextDocument scratch;
    if (!vtext::readRtf(rtf, &scratch, limits))
        return;
    if (!RichTextLossAccepted(rtf, QStringLiteral("Plik"),
            QStringLiteral("Nie zostaną one wczytane. Czy wczytać pozostałą treść?"), this))
        return;
    vtext::readRtf(rtf, rtfData->document(), limits);
    rtfData->moveCursor(QTextCursor::Start);
}

// ---- following the selection ----------------------------------------------------------------

void FrmRichBox::followSelection()
{
    if (m_following || !toolbarRTF)
        return;
    const QTextCursor cursor = rtfData->textCursor();
    // The text box reports changes while it replaces its whole text, with no cursor yet.
    if (cursor.isNull() || !cursor.document())
        return;
    m_following = true;
    Tri bold = Tri::Off, italic = Tri::Off, underline = Tri::Off;
    QString family;
    bool familyUniform = true;
    double size = 0;
    bool sizeUniform = true;
    bool first = true;
    forEachCharFormat(cursor, [&](const QTextCharFormat &f) {
        bold = combine(bold, f.fontWeight() >= QFont::DemiBold, first);
        italic = combine(italic, f.fontItalic(), first);
        underline = combine(underline, f.fontUnderline(), first);
        const QString fam
            = familyOf(f).isEmpty() ? rtfData->document()->defaultFont().family() : familyOf(f);
        const double pt = f.fontPointSize() > 0 ? f.fontPointSize()
                                                : rtfData->document()->defaultFont().pointSizeF();
        if (first) {
            family = fam;
            size = pt;
        } else {
            familyUniform = familyUniform && fam == family;
            sizeUniform = sizeUniform && pt == size;
        }
        first = false;
    });
    Tri bullet = Tri::Off;
    Qt::Alignment align = Qt::AlignLeft;
    bool alignMixed = false;
    first = true;
    for (const QTextBlock &b : selectedBlocks(cursor)) {
        bullet = combine(bullet, b.textList() != nullptr, first);
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        const Qt::Alignment norm = (a & Qt::AlignHCenter) ? Qt::AlignHCenter
            : (a & Qt::AlignRight)                        ? Qt::AlignRight
                                                          : Qt::AlignLeft;
        if (first)
            align = norm;
        else if (norm != align)
            alignMixed = true;
        first = false;
    }
    const auto check = [this](const char *key, bool on) {
        if (QAction *a = toolbarRTF->findChild<QAction *>(QString::fromLatin1(key)))
            a->setChecked(on);
    };
    check("Bold", bold == Tri::On);
    check("Italic", italic == Tri::On);
    check("Underline", underline == Tri::On);
    check("Bullet", bullet == Tri::On);
    check("Left", alignMixed || align == Qt::AlignLeft);
    check("Center", !alignMixed && align == Qt::AlignHCenter);
    check("Right", !alignMixed && align == Qt::AlignRight);
    if (familyUniform && !family.isEmpty())
        cmbFontName->setEditText(family);
    if (sizeUniform && size > 0)
        cmbFontSize->setEditText(QLocale().toString(size, 'g', 4));
    m_following = false;
}

// ---- context menu ---------------------------------------------------------------------------

void FrmRichBox::prepareContextMenu()
{
    const bool selected = rtfData->textCursor().hasSelection();
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    const auto enable = [this](const char *name, bool on) {
        if (QAction *a = m_mnuWstaw->findChild<QAction *>(QString::fromLatin1(name)))
            a->setEnabled(on);
    };
    enable("mnuWklej", clip && clip->hasText());
    enable("mnuWytnij", selected);
    enable("mnuKopiuj", selected);
    enable("mnuUsun", selected);
}

// ---- closing --------------------------------------------------------------------------------

void FrmRichBox::save()
{
    const qsizetype length = rtfData->toPlainText().size();
    if (TextLength > 0 && length > TextLength) {
        vui::msgBox(QStringLiteral("Przekroczony rozmiar tekstu. Do pola można wprowadzić tekst o "
                                   "długości do %1 znaków. Edytowany tekst ma %2 znaków")
                        .arg(TextLength)
                        .arg(length),
            vui::Buttons::Ok, vui::Icon::Information, vui::Answer::NoAnswer, QString(), this);
        m_zapisz = false;
        return;
    }
    QString rtf = Text();
    rtf.replace(QStringLiteral("MS Shell Dlg;"), QStringLiteral("MS Sans Serif;"));
    setText(rtf);
    m_zapisz = true;
    done(QDialog::Accepted);
}

void FrmRichBox::reject()
{
    m_zapisz = false;
    QDialog::reject();
}

} // namespace slo
