/*
 * Wraps one Design together with its bound data, per-section format callbacks, path resolver and
 * printer name. Each edit by name first looks the object or section up in the design; an unknown
 * name raises Error NoSuchObject, and a kind that does not support the edit raises NotSupported
 * before anything changes. layout hands all of this state to layoutReport without changing the
 * report, so the report can be laid out again after further edits.
 */
#include "platform/report/report.h"

#include "platform/db/recordset.h"
#include "platform/report/error.h"
#include "platform/report/values.h"

namespace report {

Report::Report(Design design)
    : m_design(std::move(design))
{
}

Report Report::fromResource(const QString &name)
{
    return Report(loadDesignResource(name));
}

Report Report::fromFile(const QString &path)
{
    return Report(loadDesignFile(path));
}

ReportObject &Report::object(const QString &name)
{
    // When findObject finds nothing, raise ends the call with Error NoSuchObject naming the
    // object.
    if (ReportObject *o = m_design.findObject(name))
        return *o;
    raise(err::NoSuchObject, name);
}

const ReportObject &Report::object(const QString &name) const
{
    if (const ReportObject *o = m_design.findObject(name))
        return *o;
    raise(err::NoSuchObject, name);
}

Section &Report::section(const QString &name)
{
    if (Section *s = m_design.findSection(name))
        return *s;
    raise(err::NoSuchObject, name);
}

const Section &Report::section(const QString &name) const
{
    if (const Section *s = m_design.findSection(name))
        return *s;
    raise(err::NoSuchObject, name);
}

bool Report::hasObject(const QString &name) const
{
    return m_design.findObject(name) != nullptr;
}

bool Report::hasSection(const QString &name) const
{
    return m_design.findSection(name) != nullptr;
}

void Report::setText(const QString &name, const QString &text)
{
    ReportObject &o = object(name);
    if (o.kind == ObjectKind::Text) {
        o.text = text;
    } else if (o.kind == ObjectKind::RichText) {
        o.text = text;
        o.field.clear();
    } else {
        raise(err::NotSupported, name);
    }
}

QString Report::text(const QString &name) const
{
    const ReportObject &o = object(name);
    if (o.kind != ObjectKind::Text && o.kind != ObjectKind::RichText)
        raise(err::NotSupported, name);
    return o.text;
}

void Report::setSuppressed(const QString &name, bool suppressed)
{
    // The section is looked up first, so a name shared by a section and an object suppresses the
    // section. Only when no section matches is the object changed, and a name that is neither
    // raises NoSuchObject.
    if (Section *s = m_design.findSection(name)) {
        s->suppressed = suppressed;
        return;
    }
    object(name).suppressed = suppressed;
}

bool Report::isSuppressed(const QString &name) const
{
    if (const Section *s = m_design.findSection(name))
        return s->suppressed;
    return object(name).suppressed;
}

void Report::setPicture(const QString &name, const QImage &image)
{
    ReportObject &o = object(name);
    if (o.kind != ObjectKind::Picture)
        raise(err::NotSupported, name);
    o.picture = image;
}

void Report::setFormat(const QString &name, const QString &format)
{
    ReportObject &o = object(name);
    // Only fields, summaries and special objects take a format.
    if (o.kind != ObjectKind::Field && o.kind != ObjectKind::Summary
        && o.kind != ObjectKind::Special)
        raise(err::NotSupported, name);
    // The format is checked before it is stored, so an unknown format leaves the object's old
    // format in place.
    if (!isKnownFormat(format))
        raise(err::InvalidArgument, format);
    o.format = format;
}

int Report::sectionWidth(const QString &name) const
{
    const Section &s = section(name);
    const int printable = m_design.page.printableWidth();
    if (s.columns <= 1)
        return printable;
    // The gaps between columns are removed and the rest is split evenly, with integer division
    // dropping any remainder. For example, a 10000-twip printable width with 3 columns and a
    // 200-twip gap gives (10000 − 400) / 3 = 3200.
    return (printable - s.columnGap * (s.columns - 1)) / s.columns;
}

void Report::setData(const dao::Recordset &recordset)
{
    // Any previously bound table is replaced.
    m_data = DataTable::fromRecordset(recordset);
}

void Report::setFormatCallback(const QString &name, FormatCallback callback)
{
    // The section lookup checks the name and raises NoSuchObject for an unknown one. The callback
    // is then keyed by the section's own name in lower case, so differently cased names reach the
    // same entry.
    const Section &s = section(name);
    if (callback)
        m_callbacks.insert(s.name.toLower(), std::move(callback));
    else
        m_callbacks.remove(s.name.toLower());
}

std::shared_ptr<PageModel> Report::layout(const LayoutOptions &options) const
{
    LayoutInput in;
    // The design, data and callbacks are passed by address rather than copied here, and this
    // method is const, so layout leaves the report as it was.
    in.design = &m_design;
    in.data = &m_data;
    in.callbacks = &m_callbacks;
    in.pathResolver = m_resolver;
    in.printerName = m_printerName;
    return layoutReport(in, options);
}

} // namespace report
