#include "forms_common/controls.h"

#include "core/regstore.h"
#include "core/trap.h"
#include "platform/text/codepage.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kelcolor.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/kellist.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/kelparam.h"
#include "platform/ui/kelupdown.h"
#include "platform/ui/windows.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTextEdit>

namespace {

const char *const kMark = "DataChanged";
const char *const kWatched = "vuiDataChangedWatched";

// Controls whose inner widgets are parts of them, not controls of the window.
bool isClosedControl(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractScrollArea *>(w)
        || qobject_cast<const QLineEdit *>(w) || qobject_cast<const vui::KelClick *>(w)
        || qobject_cast<const vui::KelColor *>(w);
}

void collect(QWidget *parent, QList<QWidget *> &out)
{
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow())
            continue;
        out << w;
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            if (QWidget *inner = scroll->widget())
                collect(inner, out);
            continue;
        }
        if (!isClosedControl(w))
            collect(w, out);
    }
}

// Plain combos and check boxes have no mark of their own: the user's choice sets it.
void watch(QWidget *control)
{
    if (control->property(kWatched).toBool())
        return;
    control->setProperty(kWatched, true);
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        QObject::connect(
            combo, &QComboBox::activated, combo, [combo](int) { combo->setProperty(kMark, true); });
        if (QLineEdit *edit = combo->lineEdit())
            QObject::connect(edit, &QLineEdit::textEdited, combo,
                [combo](const QString &) { combo->setProperty(kMark, true); });
    } else if (auto *box = qobject_cast<QCheckBox *>(control)) {
        QObject::connect(box, &QCheckBox::clicked, box, [box] { box->setProperty(kMark, true); });
    }
}

QColor kolorTlaBackground(const QPalette &system)
{
    bool ok = false;
    const qint64 number = RegSettings().KolorTla.trimmed().toLongLong(&ok);
    if (!ok || number == vui::kNoColor)
        return system.color(QPalette::Active, QPalette::Base);
    const QColor c = vui::colorFromNumber(qint32(number), system);
    return c.isValid() ? c : system.color(QPalette::Active, QPalette::Base);
}

void setColours(QWidget *control, const QColor &background, const QColor &text)
{
    QPalette p = control->palette();
    for (QPalette::ColorGroup g : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        p.setColor(g, QPalette::Base, background);
        p.setColor(g, QPalette::Text, text);
    }
    control->setPalette(p);
}

} // namespace

ControlKind ControlKindOf(const QWidget *w)
{
    if (!w)
        return ControlKind::None;
    if (qobject_cast<const vui::KelNumber *>(w))
        return ControlKind::KelNumber;
    if (qobject_cast<const vui::KelDate *>(w))
        return ControlKind::KelDate;
    if (qobject_cast<const vui::KelCombo *>(w))
        return ControlKind::KelCombo;
    if (qobject_cast<const vui::KelListCheck *>(w))
        return ControlKind::KelListCheck;
    if (qobject_cast<const vui::KelList *>(w))
        return ControlKind::KelList;
    if (qobject_cast<const vui::KelClick *>(w))
        return ControlKind::KelClick;
    if (qobject_cast<const vui::KelParam *>(w))
        return ControlKind::KelParam;
    if (qobject_cast<const vui::KelUpDown *>(w) || qobject_cast<const vui::KelColor *>(w))
        return ControlKind::None;
    if (qobject_cast<const QCheckBox *>(w))
        return ControlKind::CheckBox;
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w))
        return ControlKind::TextBox;
    if (qobject_cast<const QTextEdit *>(w))
        return ControlKind::RichText;
    if (qobject_cast<const QComboBox *>(w))
        return ControlKind::PlainCombo;
    if (qobject_cast<const QListView *>(w))
        return ControlKind::ListBox;
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        const QString name = label->objectName();
        if (!label->pixmap().isNull() || name.startsWith(QLatin1String("img"))
            || name.startsWith(QLatin1String("pic")))
            return ControlKind::Image;
    }
    return ControlKind::None;
}

bool ControlKindTracksChanges(ControlKind kind)
{
    switch (kind) {
    case ControlKind::TextBox:
    case ControlKind::PlainCombo:
    case ControlKind::CheckBox:
    case ControlKind::Image:
    case ControlKind::RichText:
    case ControlKind::KelNumber:
    case ControlKind::KelDate:
    case ControlKind::KelCombo:
    case ControlKind::KelList:
    case ControlKind::KelClick:
        return true;
    default:
        return false;
    }
}

QList<QWidget *> FormControls(QWidget *window)
{
    QList<QWidget *> out;
    if (window)
        collect(window, out);
    return out;
}

bool ControlDataChanged(QWidget *control)
{
    // The Kel number and date boxes are line edits, but keep a mark of their own.
    switch (ControlKindOf(control)) {
    case ControlKind::TextBox:
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            return edit->isModified() || control->property(kMark).toBool();
        return qobject_cast<QPlainTextEdit *>(control)->document()->isModified()
            || control->property(kMark).toBool();
    case ControlKind::RichText:
        return qobject_cast<QTextEdit *>(control)->document()->isModified()
            || control->property(kMark).toBool();
    case ControlKind::PlainCombo:
        if (QLineEdit *edit = qobject_cast<QComboBox *>(control)->lineEdit()) {
            if (edit->isModified())
                return true;
        }
        return control->property(kMark).toBool();
    default:
        return control->property(kMark).toBool();
    }
}

void ControlSetDataChanged(QWidget *control, bool changed)
{
    switch (ControlKindOf(control)) {
    case ControlKind::TextBox:
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->setModified(changed);
        else
            qobject_cast<QPlainTextEdit *>(control)->document()->setModified(changed);
        break;
    case ControlKind::RichText:
        qobject_cast<QTextEdit *>(control)->document()->setModified(changed);
        break;
    case ControlKind::PlainCombo:
        if (QLineEdit *edit = qobject_cast<QComboBox *>(control)->lineEdit())
            edit->setModified(changed);
        watch(control);
        break;
    case ControlKind::CheckBox:
        watch(control);
        break;
    default:
        break;
    }
    control->setProperty(kMark, changed);
}

void FormDataChangedSet(QWidget *window, bool changed)
{
    for (QWidget *control : FormControls(window)) {
        if (ControlKindTracksChanges(ControlKindOf(control)))
            ControlSetDataChanged(control, changed);
    }
}

bool FormDataChanged(QWidget *window)
{
    for (QWidget *control : FormControls(window)) {
        if (ControlKindTracksChanges(ControlKindOf(control)) && ControlDataChanged(control))
            return true;
    }
    return false;
}

void FormClear(QWidget *window)
{
    Trapped(QStringLiteral("FormClear"), [&] {
        for (QWidget *control : FormControls(window)) {
            switch (ControlKindOf(control)) {
            case ControlKind::TextBox:
                if (auto *edit = qobject_cast<QLineEdit *>(control))
                    edit->clear();
                else
                    qobject_cast<QPlainTextEdit *>(control)->clear();
                break;
            case ControlKind::RichText:
                qobject_cast<QTextEdit *>(control)->clear();
                break;
            case ControlKind::PlainCombo: {
                auto *combo = qobject_cast<QComboBox *>(control);
                if (combo->isEditable())
                    combo->setEditText(QString());
                else
                    combo->setCurrentIndex(-1);
                break;
            }
            case ControlKind::ListBox: {
                auto *list = qobject_cast<QListView *>(control);
                list->clearSelection();
                list->setCurrentIndex(QModelIndex());
                break;
            }
            case ControlKind::CheckBox:
                qobject_cast<QCheckBox *>(control)->setCheckState(Qt::Unchecked);
                break;
            case ControlKind::KelNumber:
                qobject_cast<vui::KelNumber *>(control)->setValue(QVariant());
                break;
            case ControlKind::KelDate:
                qobject_cast<vui::KelDate *>(control)->setTextValue(QString());
                break;
            case ControlKind::KelCombo:
                qobject_cast<vui::KelCombo *>(control)->setValue(QVariant());
                break;
            case ControlKind::KelClick: {
                auto *click = qobject_cast<vui::KelClick *>(control);
                click->setValue(QVariant());
                click->setText(QString());
                break;
            }
            default:
                break;
            }
        }
    });
}

void ControlEnable(QWidget *control, bool enable)
{
    if (!control)
        return;
    control->setEnabled(enable);
    if (qobject_cast<QCheckBox *>(control))
        return;
    const QPalette system = QApplication::palette();
    const QColor text = system.color(QPalette::Active, QPalette::Text);
    setColours(control,
        enable ? system.color(QPalette::Active, QPalette::Base) : kolorTlaBackground(system), text);
    // A control that takes no focus has no tab stop to switch.
    const Qt::FocusPolicy policy = control->focusPolicy();
    if (policy == Qt::NoFocus)
        return;
    control->setFocusPolicy(
        enable ? Qt::FocusPolicy(policy | Qt::TabFocus) : Qt::FocusPolicy(policy & ~Qt::TabFocus));
}

void ComboRefreshBySlownikPrg(const QString &tableName)
{
    Q_UNUSED(tableName);
}

void ComboRefreshBySlownik(const QString &tableName)
{
    Trapped(QStringLiteral("ComboRefreshBySlownik"), [&] {
        const QPointer<QWidget> active = QApplication::activeWindow();
        const QString table = tableName.toUpper();
        for (QWidget *window : vui::windows().windows()) {
            for (QWidget *control : FormControls(window)) {
                switch (ControlKindOf(control)) {
                case ControlKind::KelCombo:
                    if (auto *c = qobject_cast<vui::KelCombo *>(control); c->matchesSlownik(table))
                        c->Refresh();
                    break;
                case ControlKind::KelList:
                    if (auto *l = qobject_cast<vui::KelList *>(control); l->matchesSlownik(table))
                        l->Refresh();
                    break;
                case ControlKind::KelListCheck:
                    if (auto *l = qobject_cast<vui::KelListCheck *>(control);
                        l->matchesSlownik(table))
                        l->Refresh();
                    break;
                case ControlKind::KelParam:
                    if (auto *p = qobject_cast<vui::KelParam *>(control);
                        p->slownik().toUpper() == table)
                        p->CmbRefresh();
                    break;
                default:
                    break;
                }
            }
        }
        ComboRefreshBySlownikPrg(tableName);
        QApplication::processEvents();
        if (active)
            active->activateWindow();
    });
}

void PlainTextLimit(QPlainTextEdit *box, int maxLength)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        const QString text = box->toPlainText();
        if (text.size() <= maxLength)
            return;
        const bool modified = box->document()->isModified();
        const QString kept = vtext::leftWhole(text, maxLength);
        const int position = std::min(box->textCursor().position(), int(kept.size()));
        box->setPlainText(kept);
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(position);
        box->setTextCursor(cursor);
        box->document()->setModified(modified);
    });
}
