#include "dictionaries/slownik.h"

#include "core/connection.h"
#include "core/trap.h"
#include "core/user.h"
#include "forms_common/controls.h"
#include "forms_common/records.h"
#include "platform/db/database.h"
#include "platform/ui/cursor.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kellist.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace slo {

const QString DictionaryFrame::kNowyWpis = QStringLiteral("Nowy wpis");
const QString DictionaryFrame::kWlasciwosci = QStringLiteral("Właściwości");

namespace {

const QString kPytanie = QStringLiteral("Dane zostały zmienione. Zapisać zmiany?");

QPushButton *button(QWidget *parent, const char *name, const QString &caption, int left)
{
    auto *b = vui::placeTwips(new QPushButton(caption, parent), name, left, 3435, 1005, 345);
    b->setAutoDefault(false);
    return b;
}

} // namespace

DictionaryFrame::DictionaryFrame(Description description, QWidget *parent)
    : QDialog(parent)
    , m_desc(std::move(description))
{
    setObjectName(m_desc.windowName);
    // Every window exists once and ends when it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_desc.caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The twip layout of the window, a little taller than its client area for today's fonts.
    setFixedSize(vui::twipsToPixels(7300.0), vui::twipsToPixels(3930.0));

    m_list = vui::placeTwips(new vui::KelList(this),
        ("lst" + m_desc.slownik).toLatin1().constData(), 210, 240, 2940, 2985);
    m_frame = vui::placeTwips(new QGroupBox(kWlasciwosci, this), "fraWlas", 3360, 240, 3825, 2985);

    m_cmdNowy = button(this, "cmdNowy", QStringLiteral("&Nowy"), 975);
    m_cmdUsun = button(this, "cmdUsun", QStringLiteral("&Usuń"), 2145);
    m_cmdZapisz = button(this, "cmdZapisz", QStringLiteral("&Zapisz"), 3360);
    m_cmdAnuluj = button(this, "cmdAnuluj", QStringLiteral("Anuluj"), 4500);
    m_cmdZamknij = button(this, "cmdZamknij", QStringLiteral("Z&amknij"), 6180);
    m_cmdUsun->setEnabled(false);
    m_cmdZapisz->setEnabled(false);

    connect(m_cmdNowy, &QPushButton::clicked, this, [this] { Nowy(); });
    connect(m_cmdUsun, &QPushButton::clicked, this, [this] { Usun(); });
    connect(m_cmdZapisz, &QPushButton::clicked, this, [this] { Zapisz(); });
    connect(m_cmdAnuluj, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_cmdZamknij, &QPushButton::clicked, this, [this] { close(); });
    connect(m_list, &vui::KelList::valueChanged, this, [this] { onListChanged(); });
}

DictionaryFrame::~DictionaryFrame() = default;

// ---- building -------------------------------------------------------------------------------

QLineEdit *DictionaryFrame::addTextBox(const char *labelName, const QString &label,
    const char *name, int left, int top, int width, int maxLength, bool key)
{
    vui::placeTwips(new QLabel(label, m_frame), labelName, left, top - 210, 3000, 210);
    auto *box = vui::placeTwips(new QLineEdit(m_frame), name, left, top, width, 315);
    box->setMaxLength(maxLength);
    Field f;
    f.name = QString::fromLatin1(name).mid(3);
    f.control = box;
    f.key = key;
    if (key && m_desc.keyKind == KeyKind::Counter) {
        box->setReadOnly(true);
        f.written = false;
        vui::placeTwips(new QLabel(QStringLiteral("(Nadawany automatycznie)"), m_frame), "labAuto",
            left + width + 120, top + 45, 3825 - left - width - 240, 240);
    }
    m_fields.append(f);
    watchControl(box);
    return box;
}

vui::KelNumber *DictionaryFrame::addNumber(const char *labelName, const QString &label,
    const char *name, int left, int top, int width, bool key)
{
    vui::placeTwips(new QLabel(label, m_frame), labelName, left, top - 210, 3000, 210);
    auto *box = vui::placeTwips(new vui::KelNumber(m_frame), name, left, top, width, 315);
    Field f;
    f.name = QString::fromLatin1(name).mid(3);
    f.control = box;
    f.kind = FieldKind::Number;
    f.key = key;
    m_fields.append(f);
    watchControl(box);
    return box;
}

QCheckBox *DictionaryFrame::addCheck(const char *name, const QString &caption, int left, int top,
    int width, int height, bool disableWhenEmpty)
{
    auto *box = vui::placeTwips(new QCheckBox(caption, m_frame), name, left, top, width, height);
    Field f;
    f.name = QString::fromLatin1(name).mid(2);
    f.control = box;
    f.kind = FieldKind::Check;
    f.disableWhenEmpty = disableWhenEmpty;
    m_fields.append(f);
    watchControl(box);
    return box;
}

vui::KelCombo *DictionaryFrame::addCombo(
    const char *labelName, const QString &label, const char *name, int left, int top, int width)
{
    vui::placeTwips(new QLabel(label, m_frame), labelName, left, top - 210, 3000, 210);
    auto *box = vui::placeTwips(new vui::KelCombo(m_frame), name, left, top, width, 315);
    Field f;
    f.name = QString::fromLatin1(name).mid(3);
    f.control = box;
    f.kind = FieldKind::Combo;
    m_fields.append(f);
    watchControl(box);
    return box;
}

Field *DictionaryFrame::field(const QString &name)
{
    for (Field &f : m_fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QLineEdit *DictionaryFrame::keyBox() const
{
    for (const Field &f : m_fields)
        if (f.key)
            return qobject_cast<QLineEdit *>(f.control);
    return nullptr;
}

QLineEdit *DictionaryFrame::nameBox() const
{
    for (const Field &f : m_fields)
        if (f.name.compare(QLatin1String("nazwa"), Qt::CaseInsensitive) == 0)
            return qobject_cast<QLineEdit *>(f.control);
    return nullptr;
}

void DictionaryFrame::watchControl(QWidget *control)
{
    if (auto *number = qobject_cast<vui::KelNumber *>(control))
        connect(number, &vui::KelNumber::valueChanged, this, [this] { markChanged(); });
    else if (auto *text = qobject_cast<QLineEdit *>(control))
        connect(text, &QLineEdit::textChanged, this, [this] { markChanged(); });
    else if (auto *check = qobject_cast<QCheckBox *>(control))
        connect(check, &QCheckBox::toggled, this, [this] { markChanged(); });
    else if (auto *combo = qobject_cast<vui::KelCombo *>(control))
        connect(combo, &vui::KelCombo::valueChanged, this, [this] { markChanged(); });
}

void DictionaryFrame::markChanged()
{
    if (m_filling)
        return;
    if (!UserReadOnly(QString(), 0))
        m_cmdZapisz->setEnabled(true);
}

bool DictionaryFrame::changed() const
{
    return m_cmdZapisz->isEnabled();
}

bool DictionaryFrame::newEntry() const
{
    return m_frame->title() == kNowyWpis;
}

void DictionaryFrame::setListSql(const QString &sql, const QVariantList &params)
{
    m_desc.listSql = sql;
    m_desc.listParams = params;
    m_list->setSql(sql, params);
}

// ---- loading --------------------------------------------------------------------------------

void DictionaryFrame::load()
{
    vui::BusyCursor busy;
    Trapped(windowTitle() + QStringLiteral(":Odczyt"), [&] {
        m_list->setBlockClick(true);
        m_list->setDatabase(BaseDatabase);
        m_list->setSql(m_desc.listSql, m_desc.listParams);
        m_list->Refresh();
        if (!m_list->hasCurrent() && m_list->entryCount() > 0)
            m_list->setListIndex(0);
        m_list->setBlockClick(false);
        loadExtra();
    });
    m_list->setBlockClick(false);
    Odczyt();
}

void DictionaryFrame::BaseChange()
{
    load();
}

// ---- keys -----------------------------------------------------------------------------------

QString DictionaryFrame::whereKey() const
{
    QStringList parts;
    for (const QString &k : m_desc.keyFields)
        parts << k + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(" AND "));
}

QVariantList DictionaryFrame::keyFromListValue(const QVariant &value) const
{
    if (m_desc.keyKind == KeyKind::Counter)
        return { value.isNull() || !value.isValid() ? qint64(0) : value.toLongLong() };
    return { value };
}

QVariantList DictionaryFrame::keyFromBoxes() const
{
    QVariantList key;
    for (const Field &f : m_fields) {
        if (!f.key)
            continue;
        if (m_desc.keyKind == KeyKind::Counter) {
            key << qobject_cast<QLineEdit *>(f.control)->text().trimmed().toLongLong();
        } else if (f.kind == FieldKind::Number) {
            key << qobject_cast<vui::KelNumber *>(f.control)->Value();
        } else {
            key << qobject_cast<QLineEdit *>(f.control)->text();
        }
    }
    return key;
}

QVariantList DictionaryFrame::listKey() const
{
    return keyFromListValue(m_list->hasCurrent() ? m_list->Value() : QVariant());
}

QString DictionaryFrame::shownText() const
{
    return m_list->hasCurrent() ? m_list->Text() : QString();
}

bool DictionaryFrame::writeCheck(bool deleting)
{
    Q_UNUSED(deleting);
    return UserWriteCheck();
}

QWidget *DictionaryFrame::nowyFocus() const
{
    if (m_desc.keyKind == KeyKind::Counter)
        return nameBox();
    for (const Field &f : m_fields)
        if (f.key)
            return f.control;
    return nullptr;
}

// ---- the row and the controls ---------------------------------------------------------------

void DictionaryFrame::showRow(const dao::Recordset &rs)
{
    for (const Field &f : m_fields) {
        const QVariant v = RstToText(rs, f.name);
        switch (f.kind) {
        case FieldKind::Text:
            qobject_cast<QLineEdit *>(f.control)->setText(v.isValid() ? v.toString() : QString());
            break;
        case FieldKind::Number:
            qobject_cast<vui::KelNumber *>(f.control)->setValue(rs.value(f.name));
            break;
        case FieldKind::Check:
            qobject_cast<QCheckBox *>(f.control)->setChecked(v.isValid() && v.toInt() == 1);
            break;
        case FieldKind::Combo:
            qobject_cast<vui::KelCombo *>(f.control)->setValue(rs.value(f.name));
            break;
        }
    }
}

QVariant DictionaryFrame::controlValue(const Field &f) const
{
    switch (f.kind) {
    case FieldKind::Text:
        return EmptyToNull(qobject_cast<QLineEdit *>(f.control)->text());
    case FieldKind::Number:
        return qobject_cast<vui::KelNumber *>(f.control)->Value();
    case FieldKind::Check:
        return qobject_cast<QCheckBox *>(f.control)->isChecked();
    case FieldKind::Combo:
        return EmptyToNull(qobject_cast<vui::KelCombo *>(f.control)->Value());
    }
    return QVariant();
}

RecordFields DictionaryFrame::shownFields() const
{
    RecordFields shown;
    for (const Field &f : m_fields)
        if (f.written && !f.key)
            shown << qMakePair(f.name, controlValue(f));
    return shown;
}

void DictionaryFrame::writeRow(dao::Recordset &rs, bool isNew)
{
    for (const Field &f : m_fields) {
        if (!f.written || (f.key && !isNew))
            continue;
        const QVariant value = controlValue(f);
        // A stored row gets only what the user changed: a value its control shows in another
        // form (a code no list offers) stays as it is. Flags are always written, so that a Null
        // flag is stored as False.
        if (!isNew && f.kind != FieldKind::Check && !m_shown.changed(f.name, value))
            continue;
        rs.setValue(f.name, value);
    }
}

void DictionaryFrame::selectNewRow()
{
    if (m_desc.keyKind == KeyKind::Counter) {
        if (m_newKey.isValid() && !m_newKey.isNull())
            m_list->setValue(m_newKey);
        else if (QLineEdit *name = nameBox())
            m_list->setText(name->text());
    } else if (QLineEdit *key = keyBox()) {
        m_list->setValue(key->text());
    }
}

// ---- the steps ------------------------------------------------------------------------------

void DictionaryFrame::Odczyt()
{
    vui::BusyCursor busy;
    m_filling = true;
    bool hasRow = false;
    const bool ok = Trapped(windowTitle() + QStringLiteral(":Odczyt"), [&] {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT * FROM %1 WHERE %2").arg(m_desc.table, whereKey()), listKey());
        if (rs.eof()) {
            m_cmdUsun->setEnabled(false);
            FormClear(m_frame);
            for (const Field &f : m_fields)
                if (f.disableWhenEmpty)
                    ControlEnable(f.control, false);
        } else {
            showRow(rs);
            m_cmdUsun->setEnabled(true);
            hasRow = true;
        }
        rs.close();
    });
    m_cmdZapisz->setEnabled(false);
    m_frame->setTitle(kWlasciwosci);
    for (const Field &f : m_fields)
        if (f.key)
            ControlEnable(f.control, false);
    const bool readOnly = UserReadOnly(QString(), 0);
    m_cmdNowy->setEnabled(!readOnly);
    if (readOnly)
        m_cmdUsun->setEnabled(false);
    m_shownValue = m_list->hasCurrent() ? m_list->Value() : QVariant();
    if (ok)
        afterOdczyt(hasRow);
    if (hasRow)
        m_shown.remember(shownFields());
    else
        m_shown.forget();
    m_filling = false;
}

bool DictionaryFrame::Zapisz()
{
    if (!writeCheck(false))
        return false;
    vui::BusyCursor busy;
    const bool isNew = newEntry();
    bool stored = false;
    m_newKey = QVariant();
    Trapped(windowTitle() + QStringLiteral(":Zapisz"), [&] {
        dao::Recordset rs = BaseDatabase.openTable(m_desc.table, whereKey(), keyFromBoxes());
        if (isNew)
            rs.addNew();
        else
            rs.edit();
        writeRow(rs, isNew);
        if (!RstCheck(BaseDatabase, rs, m_desc.slownik)) {
            rs.cancelUpdate();
            rs.close();
            return;
        }
        rs.update();
        if (isNew && m_desc.keyKind == KeyKind::Counter) {
            rs.setBookmark(rs.lastModified());
            m_newKey = rs.value(m_desc.keyFields.value(0));
        }
        rs.close();
        stored = true;
    });
    if (!stored)
        return false;
    m_shown.remember(shownFields());

    m_cmdZapisz->setEnabled(false);
    Trapped(windowTitle() + QStringLiteral(":Zapisz"), [&] {
        m_list->setBlockClick(true);
        m_list->Refresh();
        if (isNew)
            selectNewRow();
        m_list->setBlockClick(false);
    });
    m_list->setBlockClick(false);
    ComboRefreshBySlownik(m_desc.slownik);
    if (isNew)
        Odczyt();
    else
        m_shownValue = m_list->hasCurrent() ? m_list->Value() : QVariant();
    if (!UserReadOnly(QString(), 0))
        m_cmdUsun->setEnabled(true);
    return true;
}

void DictionaryFrame::Usun()
{
    if (newEntry()) {
        Odczyt();
        return;
    }
    if (!writeCheck(true))
        return;
    if (!m_list->hasCurrent())
        return;
    vui::BusyCursor busy;
    const QVariantList key = listKey();
    QString shown = shownText();
    shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
    bool inUse = false;
    bool deleted = false;
    Trapped(windowTitle() + QStringLiteral(":Usun"), [&] {
        // The test and the delete share one transaction, so no other station can start using
        // the row between them.
        dao::Transaction t(BaseDatabase);
        QStringList queries = m_desc.inUseSql;
        for (const auto &[table, sql] : m_desc.inUseSiblingSql) {
            if (BaseDatabase.tableExists(table))
                queries << sql;
        }
        for (const QString &sql : queries) {
            if (!BaseDatabase.scalar(sql, key).isNull()) {
                inUse = true;
                return;
            }
        }
        dao::Recordset rs = BaseDatabase.openTable(m_desc.table, whereKey(), key);
        rs.deleteRecord();
        rs.close();
        t.commit();
        deleted = true;
    });
    if (inUse) {
        vui::msgBox(QStringLiteral("Wpis: ") + shown
                + QStringLiteral(" jest używany i nie może zostać usunięty."),
            vui::Buttons::Ok, vui::Icon::Information, vui::Answer::NoAnswer, windowTitle(), this);
        return;
    }
    if (!deleted)
        return;
    Trapped(windowTitle() + QStringLiteral(":Usun"), [&] {
        m_list->setBlockClick(true);
        m_list->Refresh();
        if (!m_list->hasCurrent() && m_list->entryCount() > 0)
            m_list->setListIndex(0);
        m_list->setBlockClick(false);
    });
    m_list->setBlockClick(false);
    ComboRefreshBySlownik(m_desc.slownik);
    m_cmdZapisz->setEnabled(false);
    Odczyt();
}

void DictionaryFrame::Nowy()
{
    if (changed() && !Zapisz())
        return;
    m_filling = true;
    m_frame->setTitle(kNowyWpis);
    for (const Field &f : m_fields)
        if (!(f.key && m_desc.keyKind == KeyKind::Counter))
            ControlEnable(f.control, true);
    FormClear(m_frame);
    m_cmdZapisz->setEnabled(false);
    m_filling = false;
    afterNowy();
    if (QWidget *w = nowyFocus())
        w->setFocus();
}

// ---- events ---------------------------------------------------------------------------------

void DictionaryFrame::onListChanged()
{
    if (m_filling)
        return;
    if (!changed()) {
        Odczyt();
        return;
    }
    const QVariant chosen = m_list->hasCurrent() ? m_list->Value() : QVariant();
    const auto back = [&] {
        // The frame keeps the edits of the row it stands on; the list goes back to that row so
        // that a following delete cannot reach the row the list had moved to.
        m_list->setBlockClick(true);
        if (m_shownValue.isValid())
            m_list->setValue(m_shownValue);
        else
            m_list->setListIndex(-1);
        m_list->setBlockClick(false);
    };
    switch (vui::msgBox(kPytanie, vui::Buttons::YesNoCancel, vui::Icon::Question,
        vui::Answer::NoAnswer, windowTitle(), this)) {
    case vui::Answer::Yes:
        back();
        if (Zapisz()) {
            m_list->setBlockClick(true);
            m_list->setValue(chosen);
            m_list->setBlockClick(false);
            Odczyt();
        }
        break;
    case vui::Answer::No:
        Odczyt();
        break;
    default:
        back();
        break;
    }
}

void DictionaryFrame::reject()
{
    if (changed())
        Odczyt();
    else
        close();
}

void DictionaryFrame::closeEvent(QCloseEvent *event)
{
    // Closing ends the dialog (also a modal one) without going through reject(), which is the
    // window's Esc: drop the changes, or close.
    const auto finish = [&] {
        event->accept();
        QDialog::done(QDialog::Rejected);
    };
    if (!changed()) {
        finish();
        return;
    }
    switch (vui::msgBox(kPytanie, vui::Buttons::YesNoCancel, vui::Icon::Question,
        vui::Answer::NoAnswer, windowTitle(), this)) {
    case vui::Answer::Yes:
        // A save that fails keeps the window open with its changes, in every dictionary.
        if (Zapisz()) {
            finish();
        } else {
            event->ignore();
        }
        break;
    case vui::Answer::No:
        m_cmdZapisz->setEnabled(false);
        finish();
        break;
    default:
        event->ignore();
        if (isMinimized())
            showNormal();
        break;
    }
}

} // namespace slo
