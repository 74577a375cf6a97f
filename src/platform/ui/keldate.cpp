#include "platform/ui/keldate.h"

#include "platform/db/value.h"
#include "platform/ui/prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QFocusEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

namespace vui {

namespace {

int fullYear(int year, int digits)
{
    if (digits > 2)
        return year;
    // Two-digit years as the system read them: 00-29 this century, 30-99 the previous one.
    return year < 30 ? 2000 + year : 1900 + year;
}

bool monthOnly(const QString &format)
{
    return !format.contains(QLatin1Char('d'));
}

} // namespace

KelDate::KelDate(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this](const QString &t) {
        const QDate d = parse(t, m_format);
        const bool valid = t.trimmed().isEmpty() || d.isValid();
        m_dataChanged = true;
        assign(d, valid, true);
    });
}

QDate KelDate::parse(const QString &text, const QString &format)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    QDate d = QDate::fromString(t, format);
    if (d.isValid())
        return d;
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression dmy(
        QStringLiteral("^(\\d{1,2})[.\\-/ ](\\d{1,2})[.\\-/ ](\\d{2}|\\d{4})$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    static const QRegularExpression my(QStringLiteral("^(\\d{1,2})[.\\-/ ](\\d{2}|\\d{4})$"));
    if (monthOnly(format)) {
        const auto m = my.match(t);
        if (m.hasMatch())
            return QDate(fullYear(m.captured(2).toInt(), int(m.captured(2).size())),
                m.captured(1).toInt(), 1);
        return QDate();
    }
    auto m = iso.match(t);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    m = dmy.match(t);
    if (!m.hasMatch())
        m = compact.match(t);
    if (m.hasMatch())
        return QDate(fullYear(m.captured(3).toInt(), int(m.captured(3).size())),
            m.captured(2).toInt(), m.captured(1).toInt());
    return QDate();
}

bool KelDate::looksLikeDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4}-\\d{1,2}-\\d{1,2}|\\d{1,2}[.\\-/ ]\\d{1,2}[.\\-/ ](\\d{2}|\\d{4}))$"));
    return form.match(text.trimmed()).hasMatch();
}

QVariant KelDate::Value() const
{
    return m_value.isValid() ? QVariant(m_value) : QVariant();
}

void KelDate::setValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        assign(QDate(), true, false);
        setText(QString());
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        assign(value.toDate(), true, false);
        break;
    case QMetaType::QDateTime:
        assign(value.toDateTime().date(), true, false);
        break;
    default: {
        // A stored date or date and time ("2026-12-01", "2026-12-01 10:30:00"). The parser
        // answers any other text with the text itself: only a date goes round again.
        const QString text = value.toString();
        const QVariant iso = dao::parseIsoDate(text);
        const int read = iso.metaType().id();
        if (read == QMetaType::QDate || read == QMetaType::QDateTime) {
            setValue(iso);
            return;
        }
        // A full date as the box shows it ("01.12.2026") is read in a month box too.
        const QDate shown = parse(text, QStringLiteral("dd.MM.yyyy"));
        if (!shown.isValid() || parse(text, m_format).isValid()) {
            setTextValue(text);
            return;
        }
        assign(shown, true, false);
        break;
    }
    }
    setText(m_value.isValid() ? m_value.toString(m_format) : QString());
}

void KelDate::setTextValue(const QString &t)
{
    const QDate d = parse(t, m_format);
    const bool valid = t.trimmed().isEmpty() || d.isValid();
    assign(d, valid, false);
    setText(d.isValid() ? d.toString(m_format) : t);
}

void KelDate::setFormat(const QString &format)
{
    m_format = format;
    if (m_value.isValid() && monthOnly(format))
        m_value = QDate(m_value.year(), m_value.month(), 1);
    if (m_value.isValid())
        setText(m_value.toString(m_format));
}

void KelDate::assign(const QDate &date, bool valid, bool byUser)
{
    QDate d = date;
    if (d.isValid() && monthOnly(m_format))
        d = QDate(d.year(), d.month(), 1);
    m_valid = valid;
    if (d == m_value)
        return;
    m_value = d;
    if (byUser) {
        m_dataChanged = true;
        emit valueEdited();
    }
    emit valueChanged();
}

void KelDate::focusOutEvent(QFocusEvent *event)
{
    if (m_valid && m_value.isValid())
        setText(m_value.toString(m_format));
    QLineEdit::focusOutEvent(event);
    if (m_valid || m_checking)
        return;
    // Left for another input control of the same window: refused there and then. A button is
    // left alone (its action checks the dates it uses; Anuluj uses none), and so is a change of
    // window or a menu.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason
        && reason != Qt::MouseFocusReason && reason != Qt::ShortcutFocusReason)
        return;
    QWidget *next = QApplication::focusWidget();
    if (!next || next->window() != window() || qobject_cast<QAbstractButton *>(next))
        return;
    // After the focus change has ended: the message box must not interleave with it.
    QTimer::singleShot(0, this, [this] {
        if (!m_valid && !hasFocus() && isEnabled() && isVisible())
            checkValue();
    });
}

QString KelDate::fieldName() const
{
    if (!m_fieldName.isEmpty())
        return m_fieldName;
    for (const QLabel *label : window()->findChildren<QLabel *>()) {
        if (label->buddy() != this)
            continue;
        QString text = label->text();
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        text.replace(QLatin1String("&&"), QLatin1String("&"));
        text = text.trimmed();
        if (text.endsWith(QLatin1Char(':')))
            text.chop(1);
        return text.trimmed();
    }
    return QString();
}

QString KelDate::invalidText(const QString &fieldName, const QString &text, bool monthOnly)
{
    const QString form = monthOnly ? QStringLiteral("mm.rrrr") : QStringLiteral("dd.mm.rrrr");
    const QString what = fieldName.isEmpty()
        ? QStringLiteral("„%1” nie jest poprawną datą.").arg(text.trimmed())
        : QStringLiteral("Pole „%1”: %2 nie jest poprawną datą.").arg(fieldName, text.trimmed());
    return what + QStringLiteral(" Wprowadź datę w postaci %1.").arg(form);
}

bool KelDate::checkValue()
{
    if (m_valid)
        return true;
    m_checking = true;
    // A box on another tab page is brought to the front first.
    for (QWidget *page = this; page && page->parentWidget(); page = page->parentWidget()) {
        if (auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget())) {
            if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                tabs->setCurrentWidget(page);
            else
                stack->setCurrentWidget(page);
        }
    }
    msgBox(invalidText(fieldName(), text(), monthOnly(m_format)), Buttons::Ok, Icon::Exclamation,
        Answer::NoAnswer, QString(), window());
    setFocus(Qt::OtherFocusReason);
    selectAll();
    m_checking = false;
    return false;
}

bool KelDate::checkAll(QWidget *root)
{
    if (!root)
        return true;
    QList<KelDate *> boxes;
    if (auto *self = qobject_cast<KelDate *>(root))
        boxes << self;
    boxes << root->findChildren<KelDate *>();
    for (KelDate *box : boxes) {
        if (box->isValid() || !box->isEnabled())
            continue;
        // Hidden by the program (not merely on another tab page): nothing to type into.
        bool hidden = false;
        for (QWidget *w = box; w && w != root && !hidden; w = w->parentWidget())
            hidden = w->isHidden() && !qobject_cast<QStackedWidget *>(w->parentWidget());
        if (!hidden)
            return box->checkValue();
    }
    return true;
}

} // namespace vui
