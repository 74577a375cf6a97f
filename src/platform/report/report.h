#pragma once
// One report as the print-out code handles it: a design loaded by name, its data bound, its
// objects and sections changed by name, then laid out into pages for the preview, the printer
// or a PDF. Names compare case-insensitively. An object or section the design lacks raises
// report::Error with the number err::NoSuchObject; the print-out code catches it around the one
// step and goes on, so a design without an object simply does not get that text.

#include "platform/report/datatable.h"
#include "platform/report/design.h"
#include "platform/report/layout.h"
#include "platform/report/pagemodel.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <memory>

namespace dao {
class Recordset;
}

namespace report {

class Report {
public:
    Report() = default;
    explicit Report(Design design);
    // The design compiled into the program (":/reports/<name>.json"), or one from a file.
    // Throw DesignNotFound or InvalidDesign.
    static Report fromResource(const QString &name);
    static Report fromFile(const QString &path);

    Design &design() { return m_design; }
    const Design &design() const { return m_design; }
    const QString &name() const { return m_design.name; }

    // ---- objects and sections by name (Error NoSuchObject when missing) ----
    ReportObject &object(const QString &name);
    const ReportObject &object(const QString &name) const;
    Section &section(const QString &name);
    const Section &section(const QString &name) const;
    bool hasObject(const QString &name) const;
    bool hasSection(const QString &name) const;

    // The text of a text object, or the RTF of a rich-text object (which then no longer shows
    // its field). Error NotSupported for other kinds.
    void setText(const QString &name, const QString &text);
    QString text(const QString &name) const;
    // An object or a section.
    void setSuppressed(const QString &name, bool suppressed);
    bool isSuppressed(const QString &name) const;
    // A picture object's picture (a null image prints nothing). NotSupported for other kinds.
    void setPicture(const QString &name, const QImage &image);
    // A field's format ("monthYear" shows a date as month and year only). NotSupported for
    // objects without a format, InvalidArgument for a format the engine does not know.
    void setFormat(const QString &name, const QString &format);

    // ---- the report as a whole ----
    QString title() const { return m_design.title; }
    void setTitle(const QString &title) { m_design.title = title; }
    QString comments() const { return m_design.comments; }
    void setComments(const QString &comments) { m_design.comments = comments; }
    PageSetup &page() { return m_design.page; }
    const PageSetup &page() const { return m_design.page; }
    // The width a section's objects are laid out in: the page less its margins, or one
    // column of a details section printed in columns.
    int sectionWidth(const QString &name) const;
    QString printerName() const { return m_printerName; }
    void setPrinterName(const QString &name) { m_printerName = name; }

    // ---- data ----
    void setData(DataTable data) { m_data = std::move(data); }
    // Copies the recordset's rows; its columns bind to the data definition by name.
    void setData(const dao::Recordset &recordset);
    const DataTable &data() const { return m_data; }

    // Called each time the section is about to print (Error NoSuchObject for an unknown
    // section). An empty callback removes it.
    void setFormatCallback(const QString &section, FormatCallback callback);
    void setPathResolver(PathResolver resolver) { m_resolver = std::move(resolver); }

    // The pages. The report stays as it is and may be laid out again.
    std::shared_ptr<PageModel> layout(const LayoutOptions &options = LayoutOptions()) const;

private:
    Design m_design;
    DataTable m_data;
    QHash<QString, FormatCallback> m_callbacks;
    PathResolver m_resolver;
    QString m_printerName;
};

} // namespace report
