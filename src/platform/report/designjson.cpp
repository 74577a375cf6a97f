// Reading the JSON design format. Every property is checked: an unknown name, a value of the
// wrong kind, a formula that cannot be read or a name used twice stops the load with an error
// that names the place, so a typing error in a design is found when the design is first loaded.

#include "platform/report/design.h"
#include "platform/report/error.h"
#include "platform/report/expression.h"
#include "platform/report/values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>

namespace report {

namespace {

// Carries what every error text shares: the design's name for the message prefix, and the folder
// that relative picture paths are read from. Loader and every Obj hold a reference to the one
// Context built in parseDesign, so it must outlive the load.
class Context {
public:
    QString origin;
    QString baseDir;

    // Builds "origin: path: what", dropping the empty parts: origin "card.json", path
    // "sections[2].height" and "wartość ujemna" give "card.json: sections[2].height: wartość
    // ujemna". With neither origin nor path, only the text remains.
    [[noreturn]] void fail(const QString &path, const QString &what) const
    {
        raise(err::InvalidDesign,
            QStringLiteral("%1%2%3").arg(
                origin.isEmpty() ? QString() : origin + QStringLiteral(": "), path,
                path.isEmpty() ? what : QStringLiteral(": ") + what));
    }
};

// One JSON object with the keys read from it tracked, so that unknown keys can be reported.
class Obj {
public:
    // Fails at once when the value is not a JSON object, so a number or list given where an object
    // belongs is reported with its path.
    Obj(const Context &ctx, const QJsonValue &v, QString path)
        : m_ctx(ctx)
        , m_path(std::move(path))
    {
        if (!v.isObject())
            m_ctx.fail(m_path, QStringLiteral("oczekiwano obiektu"));
        m_o = v.toObject();
    }

    const QString &path() const { return m_path; }
    bool has(const QString &key) const { return m_o.contains(key); }

    // Marks the key as read even when it is absent, and every typed reader below goes through
    // here, so finish can tell read keys from unknown ones. has does not mark a key.
    QJsonValue raw(const QString &key)
    {
        m_used.insert(key);
        return m_o.value(key);
    }

    // An absent key or JSON null gives def; any other value that is not text fails.
    QString str(const QString &key, const QString &def = QString())
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined() || v.isNull())
            return def;
        if (!v.isString())
            fail(key, QStringLiteral("oczekiwano tekstu"));
        return v.toString();
    }
    // Serves lengths and counts alike. The number is range-checked to ±10,000,000 and rounded half
    // away from zero, so 12.5 gives 13 and −12.5 gives −13. Unlike str, JSON null is not accepted
    // here.
    int twips(const QString &key, int def)
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined())
            return def;
        if (!v.isDouble())
            fail(key, QStringLiteral("oczekiwano liczby"));
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::fabs(d) > 10'000'000)
            fail(key, QStringLiteral("wartość poza zakresem"));
        return int(std::lround(d));
    }
    // No range check is made here: callers check what they need, as font does for size.
    double number(const QString &key, double def)
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined())
            return def;
        if (!v.isDouble())
            fail(key, QStringLiteral("oczekiwano liczby"));
        return v.toDouble();
    }
    bool flag(const QString &key, bool def)
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined())
            return def;
        if (!v.isBool())
            fail(key, QStringLiteral("oczekiwano true albo false"));
        return v.toBool();
    }
    // An absent key gives def, but JSON null, an empty text or "transparent" give an invalid
    // QColor, which the design reads as transparent or not filled. Other texts are parsed by
    // QColor::fromString, so "#rrggbb" and named colours both pass.
    QColor color(const QString &key, const QColor &def)
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined())
            return def;
        if (v.isNull())
            return QColor();
        if (!v.isString())
            fail(key, QStringLiteral("oczekiwano koloru \"#rrggbb\""));
        const QString s = v.toString();
        if (s.compare(u"transparent", Qt::CaseInsensitive) == 0 || s.isEmpty())
            return QColor();
        const QColor c = QColor::fromString(s);
        if (!c.isValid())
            fail(key, QStringLiteral("nieznany kolor \"%1\"").arg(s));
        return c;
    }
    // Maps a text onto an enum value by exact, case-sensitive match with the table's names. When
    // nothing matches, the error lists every allowed name in table order. An absent key gives def.
    template <typename E, size_t N>
    E choice(const QString &key, E def, const std::pair<const char *, E> (&table)[N])
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined())
            return def;
        const QString s = v.toString();
        for (const auto &[name, value] : table)
            if (s == QLatin1String(name))
                return value;
        QStringList names;
        for (const auto &entry : table)
            names << QLatin1String(entry.first);
        fail(key,
            QStringLiteral("nieznana wartość \"%1\" (dozwolone: %2)").arg(s, names.join(u", ")));
    }
    // An absent key gives an empty array, so every list in the design is optional.
    QJsonArray array(const QString &key)
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined())
            return QJsonArray();
        if (!v.isArray())
            fail(key, QStringLiteral("oczekiwano tablicy"));
        return v.toArray();
    }

    // Reports the first key that was never read.
    void finish() const
    {
        // Must run after all reads of the object: keys that no reader asked for, including
        // properties that belong to another kind of object, are reported as unknown.
        for (auto it = m_o.begin(); it != m_o.end(); ++it)
            if (!m_used.contains(it.key()))
                m_ctx.fail(m_path, QStringLiteral("nieznana właściwość \"%1\"").arg(it.key()));
    }

    // Joins the key onto the object's path, giving for example "page.margins.left", or just
    // "format" at the root.
    [[noreturn]] void fail(const QString &key, const QString &what) const
    {
        m_ctx.fail(m_path.isEmpty() ? key : m_path + u'.' + key, what);
    }

private:
    const Context &m_ctx;
    QString m_path;
    QJsonObject m_o;
    QSet<QString> m_used;
};

// The JSON names that choice accepts for each enum; the text in the first element is what a design
// writes.
constexpr std::pair<const char *, SectionKind> kSectionKinds[] = {
    { "reportHeader", SectionKind::ReportHeader },
    { "pageHeader", SectionKind::PageHeader },
    { "groupHeader", SectionKind::GroupHeader },
    { "details", SectionKind::Details },
    { "groupFooter", SectionKind::GroupFooter },
    { "reportFooter", SectionKind::ReportFooter },
    { "pageFooter", SectionKind::PageFooter },
};

constexpr std::pair<const char *, ObjectKind> kObjectKinds[] = {
    { "text", ObjectKind::Text },
    { "field", ObjectKind::Field },
    { "summary", ObjectKind::Summary },
    { "special", ObjectKind::Special },
    { "richText", ObjectKind::RichText },
    { "line", ObjectKind::Line },
    { "box", ObjectKind::Box },
    { "picture", ObjectKind::Picture },
};

constexpr std::pair<const char *, LineStyle> kLineStyles[] = {
    { "none", LineStyle::None },
    { "single", LineStyle::Single },
    { "double", LineStyle::Double },
    { "dash", LineStyle::Dash },
    { "dot", LineStyle::Dot },
};

constexpr std::pair<const char *, Align> kAligns[] = {
    { "left", Align::Left },
    { "center", Align::Center },
    { "right", Align::Right },
    { "justify", Align::Justify },
};

constexpr std::pair<const char *, SummaryFunction> kFunctions[] = {
    { "sum", SummaryFunction::Sum },
    { "count", SummaryFunction::Count },
    { "min", SummaryFunction::Minimum },
    { "max", SummaryFunction::Maximum },
    { "average", SummaryFunction::Average },
};

constexpr std::pair<const char *, SpecialField> kSpecials[] = {
    { "pageNumber", SpecialField::PageNumber },
    { "pageCount", SpecialField::PageCount },
    { "pageNofM", SpecialField::PageNofM },
    { "recordNumber", SpecialField::RecordNumber },
    { "groupRecordNumber", SpecialField::GroupRecordNumber },
    { "groupNumber", SpecialField::GroupNumber },
    { "printDate", SpecialField::PrintDate },
    { "printTime", SpecialField::PrintTime },
    { "title", SpecialField::Title },
    { "comments", SpecialField::Comments },
};

constexpr std::pair<const char *, Scaling> kScalings[] = {
    { "fit", Scaling::Fit },
    { "stretch", Scaling::Stretch },
    { "none", Scaling::None },
};

constexpr std::pair<const char *, Orientation> kOrientations[] = {
    { "portrait", Orientation::Portrait },
    { "landscape", Orientation::Landscape },
};

// Compiles the formula only to check it: the result is discarded, and a compile error's
// description becomes the message at this key. An empty formula means none and passes.
void checkFormula(const Obj &o, const QString &key, const QString &formula)
{
    if (formula.isEmpty())
        return;
    try {
        Expression::compile(formula);
    } catch (const Error &e) {
        o.fail(key, e.description());
    }
}

// Turns the parsed JSON tree into a Design and keeps state across the whole load: the design's
// default font, which every text-like object starts from, and the set of section and object names
// already used.
class Loader {
public:
    explicit Loader(const Context &ctx)
        : m_ctx(ctx)
    {
    }

    // Order matters here. The default font is read before the sections that inherit it, and groups
    // are read before sections, because group sections and summary resets are checked against d's
    // groups. The root is checked for unknown keys last, after every part has been read.
    Design load(const QJsonValue &root)
    {
        Obj o(m_ctx, root, QString());
        // format has no default: a missing key reads as empty text and fails the exact comparison.
        const QString format = o.str(QStringLiteral("format"));
        if (format != u"velonis-report")
            o.fail(QStringLiteral("format"), QStringLiteral("oczekiwano \"velonis-report\""));
        // version may be left out and then counts as 1; any other number fails.
        const double version = o.number(QStringLiteral("version"), 1);
        if (version != 1)
            o.fail(QStringLiteral("version"), QStringLiteral("nieobsługiwana wersja"));
        Design d;
        d.name = o.str(QStringLiteral("name"));
        d.title = o.str(QStringLiteral("title"));
        d.comments = o.str(QStringLiteral("comments"));
        m_defaultFont = font(o, QStringLiteral("font"), Font());
        // Without a page key, the PageSetup defaults stay: A4 portrait with 567-twip (1 cm)
        // margins.
        if (o.has(QStringLiteral("page")))
            d.page = page(Obj(m_ctx, o.raw(QStringLiteral("page")), QStringLiteral("page")));
        const QJsonArray fields = o.array(QStringLiteral("fields"));
        for (qsizetype i = 0; i < fields.size(); ++i)
            d.fields.push_back(
                field(Obj(m_ctx, fields.at(i), QStringLiteral("fields[%1]").arg(i))));
        const QJsonArray groups = o.array(QStringLiteral("groups"));
        for (qsizetype i = 0; i < groups.size(); ++i) {
            Group g = group(Obj(m_ctx, groups.at(i), QStringLiteral("groups[%1]").arg(i)));
            // Group names are compared case-insensitively against the groups read so far, so
            // "Client" and "client" clash.
            if (d.groupIndex(g.name) >= 0)
                m_ctx.fail(QStringLiteral("groups[%1]").arg(i),
                    QStringLiteral("grupa \"%1\" powtórzona").arg(g.name));
            d.groups.push_back(g);
        }
        const QJsonArray sections = o.array(QStringLiteral("sections"));
        for (qsizetype i = 0; i < sections.size(); ++i) {
            // Each section gets its own Obj named after its index, so errors read like
            // "sections[3].height".
            Obj so(m_ctx, sections.at(i), QStringLiteral("sections[%1]").arg(i));
            d.sections.push_back(section(so, d));
        }
        o.finish();
        return d;
    }

private:
    // Reads a font object over base: each key given replaces that property and the rest are kept,
    // so an object's font states only what differs from the design's default font.
    Font font(Obj &parent, const QString &key, const Font &base)
    {
        const QJsonValue v = parent.raw(key);
        if (v.isUndefined())
            return base;
        Obj o(m_ctx, v, parent.path().isEmpty() ? key : parent.path() + u'.' + key);
        Font f = base;
        f.family = o.str(QStringLiteral("family"), f.family);
        f.size = o.number(QStringLiteral("size"), f.size);
        // The negated form also rejects NaN; sizes must be above 0 and at most 500 points.
        if (!(f.size > 0 && f.size <= 500))
            o.fail(QStringLiteral("size"), QStringLiteral("wartość poza zakresem"));
        f.bold = o.flag(QStringLiteral("bold"), f.bold);
        f.italic = o.flag(QStringLiteral("italic"), f.italic);
        f.underline = o.flag(QStringLiteral("underline"), f.underline);
        f.strikeout = o.flag(QStringLiteral("strikeout"), f.strikeout);
        f.color = o.color(QStringLiteral("color"), f.color);
        // A null or transparent colour would leave the text colour invalid, so it falls back to
        // black.
        if (!f.color.isValid())
            f.color = QColor(Qt::black);
        o.finish();
        return f;
    }

    // A named paper fixes the size first; width and height, when given, then override it.
    PageSetup page(Obj o)
    {
        PageSetup p;
        p.paper = o.str(QStringLiteral("paper"), p.paper);
        // paperSize matches names case-insensitively, but "Custom" is compared exactly, so
        // "custom" fails as an unknown paper.
        const QSize named = paperSize(p.paper);
        if (named.isValid()) {
            p.paperWidth = named.width();
            p.paperHeight = named.height();
        } else if (p.paper != u"Custom") {
            o.fail(QStringLiteral("paper"),
                QStringLiteral("nieznany papier \"%1\" (A4, A3, A5, B5, Letter, Legal, Custom)")
                    .arg(p.paper));
        }
        // Custom has no size of its own, so both lengths must be given.
        if (p.paper == u"Custom"
            && (!o.has(QStringLiteral("width")) || !o.has(QStringLiteral("height"))))
            o.fail(QStringLiteral("paper"), QStringLiteral("papier Custom wymaga width i height"));
        p.paperWidth = o.twips(QStringLiteral("width"), p.paperWidth);
        p.paperHeight = o.twips(QStringLiteral("height"), p.paperHeight);
        // 720 twips is half an inch. The error is reported at width even when only height is too
        // small.
        if (p.paperWidth < 720 || p.paperHeight < 720)
            o.fail(QStringLiteral("width"), QStringLiteral("papier zbyt mały"));
        // Lengths that match the named paper keep its name: "A4" with 11906 × 16838 stays A4, but
        // 11906 × 16000 turns it into Custom.
        if (o.has(QStringLiteral("width")) || o.has(QStringLiteral("height"))) {
            if (!named.isValid() || named != QSize(p.paperWidth, p.paperHeight))
                p.paper = QStringLiteral("Custom");
        }
        p.orientation = o.choice(QStringLiteral("orientation"), p.orientation, kOrientations);
        if (o.has(QStringLiteral("margins"))) {
            // margins is a nested object with its own unknown-key check; sides left out keep 567.
            Obj m(m_ctx, o.raw(QStringLiteral("margins")), o.path() + QStringLiteral(".margins"));
            p.leftMargin = m.twips(QStringLiteral("left"), p.leftMargin);
            p.rightMargin = m.twips(QStringLiteral("right"), p.rightMargin);
            p.topMargin = m.twips(QStringLiteral("top"), p.topMargin);
            p.bottomMargin = m.twips(QStringLiteral("bottom"), p.bottomMargin);
            m.finish();
        }
        // Checked after orientation is read, so the margins are measured against the page as
        // turned: A4 landscape is 16838 twips wide.
        if (p.printableWidth() <= 0 || p.pageHeight() - p.topMargin - p.bottomMargin <= 0)
            o.fail(QStringLiteral("margins"), QStringLiteral("marginesy większe niż strona"));
        o.finish();
        return p;
    }

    DataField field(Obj o)
    {
        DataField f;
        f.name = o.str(QStringLiteral("name"));
        if (f.name.isEmpty())
            o.fail(QStringLiteral("name"), QStringLiteral("brak nazwy pola"));
        // Type names go through dao::typeFromName. The aliases are matched case-insensitively and
        // rewritten first, so "yesno" becomes "Boolean"; the default type is Text.
        QString type = o.str(QStringLiteral("type"), QStringLiteral("Text"));
        static const std::pair<const char *, const char *> kAliases[]
            = { { "yesno", "Boolean" }, { "int16", "Integer" }, { "int32", "Long" },
                  { "datetime", "Date" }, { "string", "Text" } };
        for (const auto &[alias, name] : kAliases)
            if (type.compare(QLatin1String(alias), Qt::CaseInsensitive) == 0)
                type = QLatin1String(name);
        bool ok = false;
        f.type = dao::typeFromName(type, &ok);
        if (!ok)
            o.fail(QStringLiteral("type"), QStringLiteral("nieznany typ \"%1\"").arg(type));
        // size goes through twips only for its range check and rounding.
        f.size = o.twips(QStringLiteral("size"), 0);
        o.finish();
        return f;
    }

    Group group(Obj o)
    {
        Group g;
        g.name = o.str(QStringLiteral("name"));
        if (g.name.isEmpty())
            o.fail(QStringLiteral("name"), QStringLiteral("brak nazwy grupy"));
        g.field = o.str(QStringLiteral("field"));
        g.formula = o.str(QStringLiteral("formula"));
        // Exactly one of field and formula is allowed: both empty and both set fail alike.
        if (g.field.isEmpty() == g.formula.isEmpty())
            o.fail(QStringLiteral("field"), QStringLiteral("grupa wymaga field albo formula"));
        checkFormula(o, QStringLiteral("formula"), g.formula);
        // orderBy is checked as a formula, which a bare field name also is.
        g.orderBy = o.str(QStringLiteral("orderBy"));
        checkFormula(o, QStringLiteral("orderBy"), g.orderBy);
        g.repeatHeader = o.flag(QStringLiteral("repeatHeader"), g.repeatHeader);
        g.keepWithFirst = o.flag(QStringLiteral("keepWithFirst"), g.keepWithFirst);
        o.finish();
        return g;
    }

    Section section(Obj &o, const Design &d)
    {
        Section s;
        s.name = o.str(QStringLiteral("name"));
        if (s.name.isEmpty())
            o.fail(QStringLiteral("name"), QStringLiteral("brak nazwy sekcji"));
        // Section names are required and are claimed in the same set as object names.
        claimName(o, s.name);
        // kind has no default, so its presence is checked first and a missing kind gets its own
        // message.
        if (!o.has(QStringLiteral("kind")))
            o.fail(QStringLiteral("kind"), QStringLiteral("brak rodzaju sekcji"));
        s.kind = o.choice(QStringLiteral("kind"), s.kind, kSectionKinds);
        s.group = o.str(QStringLiteral("group"));
        const bool grouped
            = s.kind == SectionKind::GroupHeader || s.kind == SectionKind::GroupFooter;
        // A group section must name a group declared in groups (found case-insensitively); any
        // other section must name none.
        if (grouped && d.groupIndex(s.group) < 0)
            o.fail(QStringLiteral("group"), QStringLiteral("nieznana grupa \"%1\"").arg(s.group));
        if (!grouped && !s.group.isEmpty())
            o.fail(QStringLiteral("group"), QStringLiteral("tylko sekcje grup mają grupę"));
        s.height = o.twips(QStringLiteral("height"), 0);
        if (s.height < 0)
            o.fail(QStringLiteral("height"), QStringLiteral("wartość ujemna"));
        s.suppressed = o.flag(QStringLiteral("suppress"), false);
        s.suppressIf = o.str(QStringLiteral("suppressIf"));
        checkFormula(o, QStringLiteral("suppressIf"), s.suppressIf);
        s.suppressIfBlank = o.flag(QStringLiteral("suppressIfBlank"), false);
        s.keepTogether = o.flag(QStringLiteral("keepTogether"), true);
        s.keepWithNext = o.flag(QStringLiteral("keepWithNext"), false);
        s.newPageBefore = o.flag(QStringLiteral("newPageBefore"), false);
        s.newPageAfter = o.flag(QStringLiteral("newPageAfter"), false);
        s.backColor = o.color(QStringLiteral("backColor"), QColor());
        // columns is a count read through twips, so 2.4 rounds to 2 before the check of 1 to 20.
        s.columns = o.twips(QStringLiteral("columns"), 1);
        s.columnGap = o.twips(QStringLiteral("columnGap"), 0);
        // columnOrder maps "across" to false and "down" to true; across is the default.
        static constexpr std::pair<const char *, bool> kOrder[]
            = { { "across", false }, { "down", true } };
        s.columnsDown = o.choice(QStringLiteral("columnOrder"), false, kOrder);
        if (s.columns < 1 || s.columns > 20)
            o.fail(QStringLiteral("columns"), QStringLiteral("od 1 do 20"));
        // Only a details section may set more than one column.
        if (s.columns > 1 && s.kind != SectionKind::Details)
            o.fail(QStringLiteral("columns"), QStringLiteral("tylko sekcja szczegółów ma kolumny"));
        const QJsonArray objects = o.array(QStringLiteral("objects"));
        for (qsizetype i = 0; i < objects.size(); ++i) {
            Obj oo(m_ctx, objects.at(i), o.path() + QStringLiteral(".objects[%1]").arg(i));
            s.objects.push_back(object(oo, d));
        }
        o.finish();
        return s;
    }

    // Section and object names share one set and are compared lower-cased, so a section "Total"
    // and an object "total" clash.
    void claimName(const Obj &o, const QString &name)
    {
        const QString key = name.toLower();
        if (m_names.contains(key))
            o.fail(QStringLiteral("name"), QStringLiteral("nazwa \"%1\" powtórzona").arg(name));
        m_names.insert(key);
    }

    // Loads the design's built-in picture from a base64 data URL, from a resource (":/") or
    // absolute path read as it stands, or from a path relative to the context's folder. An empty
    // source means no picture; any other source that does not load fails.
    QImage image(Obj &o, const QString &source)
    {
        if (source.isEmpty())
            return QImage();
        QImage img;
        // Only data URLs whose header before the first comma ends in ";base64" are decoded. Others
        // leave the image null and so fail below.
        if (source.startsWith(u"data:")) {
            const qsizetype comma = source.indexOf(u',');
            if (comma > 0 && source.left(comma).endsWith(u";base64"))
                img.loadFromData(QByteArray::fromBase64(source.mid(comma + 1).toLatin1()));
        } else if (source.startsWith(u":/") || QDir::isAbsolutePath(source)) {
            img.load(source);
        } else {
            // With an empty baseDir, QDir resolves the path against the current directory.
            img.load(QDir(m_ctx.baseDir).filePath(source));
        }
        // The source is cut to 80 characters in the message, as a data URL can be very long.
        if (img.isNull())
            o.fail(QStringLiteral("image"),
                QStringLiteral("nie można wczytać obrazu \"%1\"").arg(source.left(80)));
        return img;
    }

    ReportObject object(Obj &o, const Design &d)
    {
        ReportObject r;
        r.name = o.str(QStringLiteral("name"));
        // Objects may be unnamed; only named ones are claimed, so several unnamed objects can
        // stand side by side.
        if (!r.name.isEmpty())
            claimName(o, r.name);
        // type is required, like a section's kind.
        if (!o.has(QStringLiteral("type")))
            o.fail(QStringLiteral("type"), QStringLiteral("brak rodzaju obiektu"));
        r.kind = o.choice(QStringLiteral("type"), r.kind, kObjectKinds);
        r.left = o.twips(QStringLiteral("left"), 0);
        r.top = o.twips(QStringLiteral("top"), 0);
        r.width = o.twips(QStringLiteral("width"), 0);
        r.height = o.twips(QStringLiteral("height"), 0);
        r.suppressed = o.flag(QStringLiteral("suppress"), false);
        r.suppressIf = o.str(QStringLiteral("suppressIf"));
        checkFormula(o, QStringLiteral("suppressIf"), r.suppressIf);

        // Keys are read only for the kinds that use them, so a key left unread for this kind is
        // reported by finish as unknown.
        const bool textual = r.showsText();
        if (textual || r.kind == ObjectKind::Picture) {
            if (o.has(QStringLiteral("border"))) {
                Obj b(m_ctx, o.raw(QStringLiteral("border")), o.path() + QStringLiteral(".border"));
                // "all" sets the four sides first, then each side given overrides it: {"all":
                // "single", "bottom": "double"} gives single top, left and right and a double
                // bottom.
                const LineStyle all = b.choice(QStringLiteral("all"), LineStyle::None, kLineStyles);
                r.border.setAll(all);
                r.border.top = b.choice(QStringLiteral("top"), r.border.top, kLineStyles);
                r.border.bottom = b.choice(QStringLiteral("bottom"), r.border.bottom, kLineStyles);
                r.border.left = b.choice(QStringLiteral("left"), r.border.left, kLineStyles);
                r.border.right = b.choice(QStringLiteral("right"), r.border.right, kLineStyles);
                r.border.color = b.color(QStringLiteral("color"), r.border.color);
                b.finish();
            }
            r.backColor = o.color(QStringLiteral("backColor"), QColor());
            r.dropShadow = o.flag(QStringLiteral("dropShadow"), false);
        }
        if (textual) {
            // Starts from the design's default font, which load reads before any section.
            r.font = font(o, QStringLiteral("font"), m_defaultFont);
            r.align = o.choice(QStringLiteral("align"), r.align, kAligns);
            r.canGrow = o.flag(QStringLiteral("canGrow"), false);
            // maxLines is a count, read through twips for its range check.
            r.maxLines = o.twips(QStringLiteral("maxLines"), 0);
        }
        switch (r.kind) {
        case ObjectKind::Text:
            r.text = o.str(QStringLiteral("text"));
            break;
        case ObjectKind::RichText:
            r.text = o.str(QStringLiteral("rtf"));
            r.field = o.str(QStringLiteral("field"));
            break;
        case ObjectKind::Field:
        case ObjectKind::Summary:
            r.field = o.str(QStringLiteral("field"));
            r.formula = o.str(QStringLiteral("formula"));
            checkFormula(o, QStringLiteral("formula"), r.formula);
            // A Field object needs exactly one of field and formula; a Summary is checked just
            // below.
            if (r.kind == ObjectKind::Field && r.field.isEmpty() == r.formula.isEmpty())
                o.fail(QStringLiteral("field"), QStringLiteral("pole wymaga field albo formula"));
            if (r.kind == ObjectKind::Summary) {
                r.function = o.choice(QStringLiteral("function"), r.function, kFunctions);
                // A summary may name neither field nor formula only when it counts records.
                if (r.field.isEmpty() && r.formula.isEmpty()
                    && r.function != SummaryFunction::Count)
                    o.fail(QStringLiteral("field"),
                        QStringLiteral("podsumowanie wymaga field albo formula"));
                r.reset = o.str(QStringLiteral("reset"));
                // The keywords are matched exactly and case-sensitively; anything else must name a
                // group of the design, found case-insensitively.
                if (!r.reset.isEmpty() && r.reset != u"report" && r.reset != u"page"
                    && r.reset != u"group" && d.groupIndex(r.reset) < 0)
                    o.fail(QStringLiteral("reset"),
                        QStringLiteral("nieznana grupa \"%1\"").arg(r.reset));
            }
            // Field and Summary objects continue into the Special case to read format and
            // suppressIfZero, which all three kinds share. The kind test below keeps the special
            // key for Special objects only.
            [[fallthrough]];
        case ObjectKind::Special:
            if (r.kind == ObjectKind::Special) {
                if (!o.has(QStringLiteral("special")))
                    o.fail(
                        QStringLiteral("special"), QStringLiteral("brak rodzaju pola specjalnego"));
                r.special = o.choice(QStringLiteral("special"), r.special, kSpecials);
            }
            r.format = o.str(QStringLiteral("format"));
            if (!isKnownFormat(r.format))
                o.fail(QStringLiteral("format"),
                    QStringLiteral("nieznany format \"%1\"").arg(r.format));
            r.suppressIfZero = o.flag(QStringLiteral("suppressIfZero"), false);
            break;
        case ObjectKind::Line:
        case ObjectKind::Box:
            r.lineStyle = o.choice(QStringLiteral("style"), r.lineStyle, kLineStyles);
            r.lineWidth = o.twips(QStringLiteral("thickness"), 0);
            r.lineColor = o.color(QStringLiteral("color"), r.lineColor);
            r.extendToBottom = o.flag(QStringLiteral("extendToBottom"), false);
            if (r.kind == ObjectKind::Box) {
                r.fillColor = o.color(QStringLiteral("fill"), QColor());
                r.dropShadow = o.flag(QStringLiteral("dropShadow"), false);
            }
            break;
        case ObjectKind::Picture:
            r.picture = image(o, o.str(QStringLiteral("image")));
            r.field = o.str(QStringLiteral("field"));
            r.scaling = o.choice(QStringLiteral("scaling"), r.scaling, kScalings);
            break;
        }
        // Negative sizes are refused for every kind except lines.
        if (r.width < 0 && r.kind != ObjectKind::Line)
            o.fail(QStringLiteral("width"), QStringLiteral("wartość ujemna"));
        if (r.height < 0 && r.kind != ObjectKind::Line)
            o.fail(QStringLiteral("height"), QStringLiteral("wartość ujemna"));
        o.finish();
        return r;
    }

    const Context &m_ctx;
    Font m_defaultFont;
    // Lower-cased names of every section and every named object claimed so far in this load.
    QSet<QString> m_names;
};

} // namespace

Design parseDesign(const QByteArray &json, const QString &origin, const QString &baseDir)
{
    // Lives on this stack frame for the whole load, as the Loader and each Obj only refer to it.
    Context ctx;
    ctx.origin = origin;
    ctx.baseDir = baseDir;
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError) {
        // the line of the fault helps more than the offset
        const int line = int(json.left(pe.offset).count('\n')) + 1;
        ctx.fail(QString(),
            QStringLiteral("błąd JSON w wierszu %1: %2").arg(line).arg(pe.errorString()));
    }
    Loader loader(ctx);
    // A valid document whose root is an array gives an empty object here, which then fails the
    // format check.
    return loader.load(doc.object());
}

Design loadDesignFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        raise(err::DesignNotFound, path);
    const QFileInfo info(path);
    // The origin in error texts is the file name alone, and relative pictures are read from the
    // design's own folder.
    return parseDesign(f.readAll(), info.fileName(), info.absolutePath());
}

Design loadDesignResource(const QString &name)
{
    // "invoice" gives ":/reports/invoice.json"; a name with no such resource fails to open and
    // raises DesignNotFound.
    return loadDesignFile(QStringLiteral(":/reports/") + name + QStringLiteral(".json"));
}

} // namespace report
