#pragma once
// The design of one report: page set-up, data definition, groups, and named sections holding
// named objects, every length in twips (1440 to the inch). It is plain data: the JSON design
// format (docs/report-designs.md) fills it, the print-out code changes it by name through
// Report, and the layout engine reads it.

#include "platform/db/value.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringView>

#include <vector>

namespace report {

enum class SectionKind : quint8 {
    ReportHeader,
    PageHeader,
    GroupHeader,
    Details,
    GroupFooter,
    ReportFooter,
    PageFooter,
};

// Text, Field, Summary, Special and RichText show text; the style code calls Text a text object
// and the other four fields.
enum class ObjectKind : quint8 { Text, Field, Summary, Special, RichText, Line, Box, Picture };

// The numbers are the line style codes the report style record stores.
enum class LineStyle : quint8 { None = 0, Single = 1, Double = 2, Dash = 3, Dot = 4 };

enum class Align : quint8 { Left, Center, Right, Justify };

enum class SummaryFunction : quint8 { Sum, Count, Minimum, Maximum, Average };

enum class SpecialField : quint8 {
    PageNumber,
    PageCount,
    PageNofM, // "Strona 1 z 3"
    RecordNumber, // details records so far, from 1
    GroupRecordNumber, // details records of the innermost group so far, from 1
    GroupNumber, // groups of the innermost level so far, from 1
    PrintDate,
    PrintTime,
    Title,
    Comments,
};

enum class Scaling : quint8 { Fit, Stretch, None };

enum class Orientation : quint8 { Portrait = 1, Landscape = 2 };

struct Font {
    QString family = QStringLiteral("Liberation Sans");
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    QColor color = QColor(Qt::black);
    bool operator==(const Font &) const = default;
};

struct Borders {
    LineStyle top = LineStyle::None;
    LineStyle bottom = LineStyle::None;
    LineStyle left = LineStyle::None;
    LineStyle right = LineStyle::None;
    QColor color = QColor(Qt::black);
    bool any() const
    {
        return top != LineStyle::None || bottom != LineStyle::None || left != LineStyle::None
            || right != LineStyle::None;
    }
    void setAll(LineStyle s) { top = bottom = left = right = s; }
};

struct ReportObject {
    QString name;
    ObjectKind kind = ObjectKind::Text;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool suppressed = false;
    QString suppressIf; // formula: the object is not printed where it is true

    // Text: the text shown. RichText: RTF (or plain text) shown when no field is given.
    QString text;
    // Field and RichText: the data field shown; Summary: the field summed; Picture: the field
    // holding a picture's path, read per record.
    QString field;
    QString formula; // Field and Summary: a formula instead of a field
    QString format; // Field, Summary, Special: "#,##0.00", "shortDate", "monthYear", "yesNo" ...
    Font font;
    Align align = Align::Left;
    bool canGrow = false; // wraps and grows downwards, pushing what lies below
    int maxLines = 0; // with canGrow: at most this many lines (0: no limit)
    bool suppressIfZero = false; // a numeric value of zero prints nothing
    Borders border; // text-like objects and pictures
    QColor backColor; // invalid: transparent
    bool dropShadow = false;

    SummaryFunction function = SummaryFunction::Sum;
    QString reset; // "", "report", "page", "group" or a group's name (see the format reference)
    SpecialField special = SpecialField::PageNumber;

    // Line and Box
    LineStyle lineStyle = LineStyle::Single;
    int lineWidth = 0; // twips; 0 is the thinnest line the device draws
    QColor lineColor = QColor(Qt::black);
    QColor fillColor; // Box: invalid means not filled
    bool extendToBottom = false; // grows with its section

    // Picture
    QImage picture;
    Scaling scaling = Scaling::Fit;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
    // The box's edges: moving an edge resizes, the opposite edge stays.
    void setRight(int r) { width = r - left; }
    void setBottom(int b) { height = b - top; }

    bool showsText() const { return kind <= ObjectKind::RichText; }
    bool isField() const { return showsText() && kind != ObjectKind::Text; }
    bool isLineOrBox() const { return kind == ObjectKind::Line || kind == ObjectKind::Box; }
};

struct Section {
    QString name; // "Section1", "Section2", ...
    SectionKind kind = SectionKind::Details;
    QString group; // GroupHeader and GroupFooter: the group's name
    int height = 0;
    bool suppressed = false;
    QString suppressIf; // formula
    bool suppressIfBlank = false; // not printed when every field in it is empty
    bool keepTogether = true; // moves whole to the next page instead of splitting
    // Details: moves to the next page with the record's following details sections when they
    // do not fit together (a business card made of several sections is never cut)
    bool keepWithNext = false;
    bool newPageBefore = false;
    bool newPageAfter = false;
    QColor backColor;
    // Details only: several records side by side
    int columns = 1;
    int columnGap = 0;
    bool columnsDown = false; // fill a column down the page before the next one
    std::vector<ReportObject> objects;
};

struct Group {
    QString name;
    QString field; // the rows of one group share this field's value ...
    QString formula; // ... or this formula's value
    // When set, the rows are brought together by group before printing: ordered by this formula
    // (a field name is one), then by the key, keeping the record source's order within a group.
    // It must have one value per group (a contractor's symbol, not a per-document text).
    QString orderBy;
    // The user sorted the record source: the groups brought together stand in the order of
    // their first rows there, instead of orderBy's.
    bool sourceOrder = false;
    bool repeatHeader = false; // its headers are printed again on every page the group spans
    bool keepWithFirst = true; // the headers move to the next page with the group's first record
};

struct DataField {
    QString name;
    dao::FieldType type = dao::FieldType::Text;
    int size = 0;
};

struct PageSetup {
    QString paper = QStringLiteral("A4"); // "A4", "A3", "A5", "B5", "Letter", "Legal", "Custom"
    int paperWidth = 11906; // portrait width and height in twips
    int paperHeight = 16838;
    Orientation orientation = Orientation::Portrait;
    int leftMargin = 567;
    int rightMargin = 567;
    int topMargin = 567;
    int bottomMargin = 567;

    int pageWidth() const
    {
        return orientation == Orientation::Landscape ? paperHeight : paperWidth;
    }
    int pageHeight() const
    {
        return orientation == Orientation::Landscape ? paperWidth : paperHeight;
    }
    int printableWidth() const { return pageWidth() - leftMargin - rightMargin; }
};

struct Design {
    QString name;
    QString title;
    QString comments;
    PageSetup page;
    std::vector<DataField> fields;
    std::vector<Group> groups;
    std::vector<Section> sections;

    // Case-insensitive; nullptr when there is none.
    ReportObject *findObject(QStringView name);
    const ReportObject *findObject(QStringView name) const;
    Section *findSection(QStringView name);
    const Section *findSection(QStringView name) const;
    const DataField *findField(QStringView name) const;
    int groupIndex(QStringView name) const; // -1 when missing
};

// The paper's portrait size in twips; an empty size for "Custom" or an unknown name.
QSize paperSize(const QString &paper);

// Windows RGB values (0x00BBGGRR), as the report style record stores colours, and back.
QColor colorFromWin(qint64 rgb);
qint64 colorToWin(const QColor &color);

// The JSON design format. origin names the design in error texts; relative picture paths are
// read from baseDir (or the resource folder of the design). Throws Error InvalidDesign.
Design parseDesign(
    const QByteArray &json, const QString &origin = QString(), const QString &baseDir = QString());
// Throws DesignNotFound when the file cannot be read.
Design loadDesignFile(const QString &path);
// The design compiled into the program: the resource ":/reports/<name>.json".
Design loadDesignResource(const QString &name);

} // namespace report
