/*
 * Reads a report style (frame, line, logo and per-element font settings) from a database's base
 * parameters, keeps one copy for the process, writes it back, and applies it to a loaded report
 * design together with the printer, margins, header lines, filter and logo. One field table drives
 * reading, saving and RepStyleKeys, so its order is the order of the keys and of the writes. The
 * held copy counts as unread while its RapStandard is empty; RapStyl empties it when the base
 * database is not the one it was read from. RepSetStyle places the texts, then calls RapSetElement
 * or RapWithoutLogo, then sets up the logo; RepHeaderLines fills the list it is given as lines.
 */
#include "reports/style.h"

#include "core/basepar.h"
#include "core/connection.h"
#include "core/endpoints.h"
#include "core/errorreport.h"
#include "core/periods.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "platform/report/error.h"
#include "platform/report/output.h"
#include "platform/report/printers.h"
#include "platform/report/report.h"

#include <QImage>

namespace {

const QString kStandard = QStringLiteral("RapStandard");

// One field of the record: its key, default and the member it is read into and written from.
struct StyleField {
    const char *key;
    const char *defaultText;
    // Each entry sets exactly one of the three member pointers; the one that is set decides how
    // the text is stored and read back.
    QString StylRaportu::*text = nullptr;
    qint16 StylRaportu::*small = nullptr;
    qint32 StylRaportu::*large = nullptr;
};

const std::array<StyleField, 25> &fields()
{
    using S = StylRaportu;
    // RapStandard must stay first: saveFields writes it and, unless it is "0", stops at the first
    // other field.
    static const std::array<StyleField, 25> f { {
        { "RapStandard", "1", &S::RapStandard },
        { "RapRamStyl", "1", nullptr, &S::RapRamStyl },
        { "RapRamGrub", "0", nullptr, &S::RapRamGrub },
        { "RapRamKolLini", "0", nullptr, nullptr, &S::RapRamKolLini },
        { "RapRamKolTla", "16777215", nullptr, nullptr, &S::RapRamKolTla },
        { "RapRamCien", "0", nullptr, &S::RapRamCien },
        { "RapLogoMiejsce", "Lewy", &S::RapLogoMiejsce },
        { "RapLogoRamka", "0", nullptr, &S::RapLogoRamka },
        { "RapLogoCien", "0", nullptr, &S::RapLogoCien },
        { "RapLogoKolRamki", "0", nullptr, nullptr, &S::RapLogoKolRamki },
        { "RapLinieStyl", "1", nullptr, &S::RapLinieStyl },
        { "RapLinieKolor", "0", nullptr, nullptr, &S::RapLinieKolor },
        { "RapEleNaglowek", "", &S::RapEleNaglowek },
        { "RapEleIdentRap", "", &S::RapEleIdentRap },
        { "RapEleTytulRap", "", &S::RapEleTytulRap },
        { "RapElePodtytul", "", &S::RapElePodtytul },
        { "RapEleFiltrRap", "", &S::RapEleFiltrRap },
        { "RapEleNagKolum", "", &S::RapEleNagKolum },
        { "RapElePoleText", "", &S::RapElePoleText },
        { "RapElePoleNume", "", &S::RapElePoleNume },
        { "RapElePoleData", "", &S::RapElePoleData },
        { "RapElePoleSuma", "", &S::RapElePoleSuma },
        { "RapElePoleUwag", "", &S::RapElePoleUwag },
        { "RapElePoleOpis", "", &S::RapElePoleOpis },
        { "RapElePoleInne", "", &S::RapElePoleInne },
    } };
    return f;
}

// A stored number as the record's conversion takes it: a whole decimal number (blanks around it
// allowed); anything else fails the field.
std::optional<qint64> storedNumber(const QString &text)
{
    bool ok = false;
    // A comma counts as a decimal point and the value is rounded, so " 7,6 " gives 8; text that is
    // not a number fails.
    const double v = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // Values outside the qint32 range fail, so no field can overflow on assignment.
    if (!ok || v < -2147483648.0 || v > 2147483647.0)
        return std::nullopt;
    return qRound64(v);
}

// One step on a design: an object the design lacks (or a value it refuses) skips the step.
template <typename F> void step(F &&f)
{
    // Only report::Error is caught; any other exception passes on to the caller.
    try {
        f();
    } catch (const report::Error &) {
    }
}

report::LineStyle lineStyle(int code)
{
    switch (code) {
    case 0:
        return report::LineStyle::None;
    case 2:
        return report::LineStyle::Double;
    case 3:
        return report::LineStyle::Dash;
    case 4:
        return report::LineStyle::Dot;
    // Code 1 and any unknown code draw a single line, so an out-of-range stored value still draws.
    default:
        return report::LineStyle::Single;
    }
}

// 1440 twips per inch divided by 25.4 mm.
constexpr double kTwipsPerMm = 56.7;
constexpr int kMarginsMm = 25; // left and right margins together
constexpr int kHeaderLeft = 120; // where the header texts go when no logo stands left of them
constexpr int kLogoGap = 115; // between the logo's right edge and the footer's right edge

} // namespace

const std::array<RepStyleKey, 25> &RepStyleKeys()
{
    // Built once from the field table, in the same order and with the same defaults.
    static const std::array<RepStyleKey, 25> keys = [] {
        std::array<RepStyleKey, 25> k {};
        for (size_t i = 0; i < k.size(); ++i)
            k[i] = { fields()[i].key, fields()[i].defaultText };
        return k;
    }();
    return keys;
}

namespace {

struct HeldStyle {
    StylRaportu style;
    // The connection the style was read from: another database (or the same file opened again)
    // must not print with it.
    const void *handle = nullptr;
    QString path;
};

HeldStyle &held()
{
    static HeldStyle h;
    return h;
}

} // namespace

StylRaportu &RapStyl()
{
    HeldStyle &h = held();
    // Only a style that has been read is checked; clearing RapStandard makes callers see it as
    // unread while the other fields keep their values.
    if (!h.style.RapStandard.isEmpty()
        && (h.handle != static_cast<const void *>(BaseDatabase.handle())
            || h.path != BaseDatabase.path()))
        h.style.RapStandard.clear();
    return h.style;
}

void RepStyleForget()
{
    // Clears only the flag; the other fields stay until the next read.
    held().style.RapStandard.clear();
}

void RepStyleRead(dao::Database &db, StylRaportu &style)
{
    // Only a read into the held copy records the connection; reading into another StylRaportu
    // leaves RapStyl's check as it was.
    if (&style == &held().style) {
        held().handle = db.handle();
        held().path = db.path();
    }
    for (const StyleField &f : fields()) {
        try {
            const QString text
                = BaseParRead(db, QString::fromLatin1(f.key), QString::fromUtf8(f.defaultText));
            if (f.text) {
                style.*f.text = text;
                continue;
            }
            const auto n = storedNumber(text);
            // A stored value that is not a number leaves the field with its previous value rather
            // than the default.
            if (!n)
                continue;
            // A 16-bit field given a value outside -32768..32767 falls to the large branch, which
            // its entry lacks, so it too keeps its value.
            if (f.small && *n >= -32768 && *n <= 32767)
                style.*f.small = qint16(*n);
            else if (f.large)
                style.*f.large = qint32(*n);
        } catch (const std::exception &) {
            // Reading never reports: the field keeps its value.
        }
    }
}

namespace {

QString fieldText(const StyleField &f, const StylRaportu &style)
{
    if (f.text)
        return style.*f.text;
    if (f.small)
        return QString::number(style.*f.small);
    return QString::number(style.*f.large);
}

void saveFields(dao::Database &db, const StylRaportu &style, const StylRaportu *read)
{
    // A closed or read-only database saves nothing and reports nothing.
    if (!db.isOpen() || db.readOnly())
        return;
    for (const StyleField &f : fields()) {
        const bool flag = f.text == &StylRaportu::RapStandard;
        // With the standard style on, only the RapStandard flag is written and the custom settings
        // stored earlier stay as they are.
        if (!flag && style.RapStandard != QLatin1String("0"))
            break;
        const QString text = fieldText(f, style);
        // The flag is always written; when a read copy is given, other fields whose text equals
        // the read text are skipped.
        if (!flag && read && text == fieldText(f, *read))
            continue;
        try {
            // A failed write skips that field only; the loop goes on with the rest.
            BaseParSave(db, QString::fromLatin1(f.key), text);
        } catch (const std::exception &) {
        }
    }
}

} // namespace

void RepStyleSave(dao::Database &db, const StylRaportu &style)
{
    // Writes every field with no comparison, though still only the flag when RapStandard is not
    // "0".
    saveFields(db, style, nullptr);
}

void RepStyleSaveChanged(const StylRaportu &style, const StylRaportu &read)
{
    saveFields(BaseDatabase, style, &read);
}

void RepStyleRead(StylRaportu &style)
{
    RepStyleRead(BaseDatabase, style);
}

void RepStyleSave(const StylRaportu &style)
{
    RepStyleSave(BaseDatabase, style);
}

QString RepElementFont(const StylRaportu &s, const QString &name)
{
    static const std::array<std::pair<const char *, QString StylRaportu::*>, 10> byPrefix { {
        { "nag", &StylRaportu::RapEleNaglowek },
        { "kol", &StylRaportu::RapEleNagKolum },
        { "txt", &StylRaportu::RapElePoleText },
        { "num", &StylRaportu::RapElePoleNume },
        { "dat", &StylRaportu::RapElePoleData },
        { "sum", &StylRaportu::RapElePoleSuma },
        { "uwa", &StylRaportu::RapElePoleUwag },
        { "opi", &StylRaportu::RapElePoleOpis },
        { "tyt", &StylRaportu::RapEleTytulRap },
        { "pty", &StylRaportu::RapElePodtytul },
    } };
    // The match is case-sensitive: "numKwota" takes RapElePoleNume; names that match no prefix and
    // neither exact name take RapElePoleInne.
    const QString prefix = name.left(3);
    for (const auto &[p, member] : byPrefix)
        if (prefix == QLatin1String(p))
            return s.*member;
    if (name == QLatin1String("rapFiltr"))
        return s.RapEleFiltrRap;
    if (name == QLatin1String("rapIdent"))
        return s.RapEleIdentRap;
    return s.RapElePoleInne;
}

QString RepFooterText()
{
    return QStringLiteral("BRL ") + RegProgramTitle + QStringLiteral(" - ") + EndpointWebPage();
}

void RapSetFont(report::ReportObject &o, const QString &description)
{
    if (description.isEmpty())
        return;
    const QStringList parts = description.split(QLatin1Char(','));
    // A missing part or one that is not a number counts as 0.
    const auto number = [&](int i) -> qint64 {
        if (i >= parts.size())
            return 0;
        // The colour is the rest of the text after the third comma.
        const QString text = i == 3 ? parts.mid(3).join(QLatin1Char(',')) : parts[i];
        return storedNumber(text).value_or(0);
    };
    const qint64 colour = number(3);
    // Colour 1 keeps the design's colour; a missing colour counts as 0 and is applied. "1,0,1,255"
    // sets bold and underline, clears italic and applies colour 255.
    if (colour != 1)
        o.font.color = report::colorFromWin(colour);
    o.font.bold = number(0) == 1;
    o.font.italic = number(1) == 1;
    o.font.underline = number(2) == 1;
}

static bool textLike(const report::ReportObject &o)
{
    return o.showsText();
}

void RapWithoutLogo(report::Report &rep)
{
    Trapped(QStringLiteral("RapWithoutLogo"), [&] {
        // Moves every text object whose name starts with "nag", in every section, to the header
        // position used when there is no logo on the left.
        for (auto &s : rep.design().sections)
            for (auto &o : s.objects)
                if (textLike(o) && o.name.startsWith(QLatin1String("nag")))
                    o.left = kHeaderLeft;
    });
}

void RapSetElement(report::Report &rep, StylRaportu &s, bool withoutLogo)
{
    // Outside the custom style the logo is always placed left.
    if (s.RapStandard != QLatin1String("0"))
        s.RapLogoMiejsce = QStringLiteral("Lewy");
    Trapped(QStringLiteral("RapSetElement"), [&] {
        for (auto &section : rep.design().sections) {
            for (auto &o : section.objects) {
                if (o.isLineOrBox()) {
                    // Only the box named boxNaglowek, in any letter case, takes the frame
                    // settings; other lines and boxes take the line settings.
                    if (o.name.compare(QLatin1String("boxNaglowek"), Qt::CaseInsensitive) == 0) {
                        o.lineStyle = lineStyle(s.RapRamStyl);
                        o.dropShadow = s.RapRamCien != 0;
                        if (s.RapRamKolLini != 1)
                            o.lineColor = report::colorFromWin(s.RapRamKolLini);
                        // The stored width applies only to a single line.
                        if (o.lineStyle == report::LineStyle::Single)
                            o.lineWidth = s.RapRamGrub;
                        if (s.RapRamKolTla != 1)
                            o.fillColor = report::colorFromWin(s.RapRamKolTla);
                    } else {
                        if (s.RapLinieKolor != 1)
                            o.lineColor = report::colorFromWin(s.RapLinieKolor);
                        // A line style of 0 or less hides the other lines and boxes instead of
                        // drawing them without a style.
                        if (s.RapLinieStyl > 0)
                            o.lineStyle = lineStyle(s.RapLinieStyl);
                        else
                            o.suppressed = true;
                    }
                } else if (textLike(o)) {
                    RapSetFont(o, RepElementFont(s, o.name));
                    // Header texts move left when the logo is not on the left side, when the
                    // placement is empty, or when no logo is printed.
                    if (o.name.startsWith(QLatin1String("nag"))
                        && (s.RapLogoMiejsce == QLatin1String("Prawy") || s.RapLogoMiejsce.isEmpty()
                            || withoutLogo))
                        o.left = kHeaderLeft;
                    if (s.RapLinieKolor != 1)
                        o.border.color = report::colorFromWin(s.RapLinieKolor);
                    const report::LineStyle ls = lineStyle(s.RapLinieStyl);
                    // Only sides the design draws take the style, so undrawn sides stay undrawn;
                    // with RapLinieStyl 0 the drawn sides become None as well.
                    for (report::LineStyle *b :
                        { &o.border.bottom, &o.border.top, &o.border.left, &o.border.right })
                        if (*b != report::LineStyle::None)
                            *b = ls;
                }
            }
        }
    });
}

void RepSetStyle(report::Report &rep, StylRaportu &s, const QStringList &lines,
    const QString &filter, const QString &comments, const QString &paper,
    const QVariant &identifier, bool withoutLogo, const QString &printer)
{
    Trapped(QStringLiteral("RepSetStyle"), [&] {
        // With no printer given, the job goes to the program printer but the margins are read
        // under the current printer's name.
        rep.setPrinterName(printer.isEmpty() ? report::programPrinterName() : printer);
        rep.page().orientation = paper.contains(QLatin1String("<->"))
            ? report::Orientation::Landscape
            : report::Orientation::Portrait;

        // Margins are kept per printer, under the name of the printer the job goes to, as the
        // margin editor stores them.
        qint16 standard = 1, top = 15, bottom = 15, left = 20;
        // The defaults stand when nothing is stored; only a stored standard of 0 replaces the
        // design's margins.
        RegPrintKeyRead(printer.isEmpty() ? report::currentPrinterName() : printer, paper, standard,
            top, bottom, left);
        if (standard == 0) {
            // Left and right margins share 25 mm; a left margin above that leaves the right at 0
            // rather than a negative margin no printer takes.
            rep.page().leftMargin = qRound(left * kTwipsPerMm);
            // A left margin of 20 mm gives 1134 twips and leaves 5 mm (284 twips) on the right; a
            // left margin of 30 mm leaves the right at 0.
            rep.page().rightMargin = qRound(qMax(0, kMarginsMm - left) * kTwipsPerMm);
            rep.page().topMargin = qRound(top * kTwipsPerMm);
            rep.page().bottomMargin = qRound(bottom * kTwipsPerMm);
        }

        step([&] { rep.setText(QStringLiteral("rapPakiet"), RepFooterText()); });
        // lines[0] is never printed; a four-entry list sets only nagRap1 to nagRap3.
        for (int k = 1; k <= 6 && k < lines.size(); ++k)
            step([&] { rep.setText(QStringLiteral("nagRap%1").arg(k), lines[k]); });

        QString joined;
        for (int k = 1; k <= 3 && k < lines.size(); ++k)
            joined += lines[k];
        if (joined.isEmpty())
            step([&] { rep.setSuppressed(QStringLiteral("Section2"), true); });

        if (s.RapStandard == QLatin1String("0")) {
            RapSetElement(rep, s, withoutLogo);
        } else {
            s.RapLogoMiejsce = QStringLiteral("Lewy");
            if (withoutLogo)
                RapWithoutLogo(rep);
        }

        const QString picLogo = QStringLiteral("picLogo");
        if (s.RapLogoMiejsce.isEmpty() || withoutLogo) {
            step([&] { rep.setSuppressed(picLogo, true); });
        } else {
            // An empty or unreadable logo moves the header texts and hides the picture, as if no
            // logo were printed.
            const QImage logo = QImage::fromData(LogoRead(BaseDatabase));
            if (logo.isNull()) {
                RapWithoutLogo(rep);
                step([&] { rep.setSuppressed(picLogo, true); });
            } else {
                step([&] {
                    // The image is captured by value, and the callback sets the picture each time
                    // Section2 is formatted.
                    rep.setFormatCallback(
                        QStringLiteral("Section2"), [logo](report::FormatContext &c) {
                            c.setPicture(QStringLiteral("picLogo"), logo);
                        });
                });
            }
            // The frame settings apply even when the image was missing and the picture is hidden.
            step([&] {
                report::ReportObject &o = rep.object(picLogo);
                if (s.RapLogoKolRamki != 1)
                    o.border.color = report::colorFromWin(s.RapLogoKolRamki);
                o.dropShadow = s.RapLogoCien != 0;
                o.border.setAll(lineStyle(s.RapLogoRamka));
                if (s.RapLogoMiejsce == QLatin1String("Prawy")) {
                    const report::ReportObject &footer = rep.object(QStringLiteral("rapPakiet"));
                    // The logo's right edge sits kLogoGap twips left of the footer's right edge: a
                    // footer at 500 with width 10000 and a logo 1500 wide give left 8885.
                    o.left = footer.left + footer.width - o.width - kLogoGap;
                }
            });
        }

        rep.setComments(comments);
        // An empty filter or identifier leaves the design's own text in place.
        if (!filter.isEmpty())
            step([&] { rep.setText(QStringLiteral("rapFiltr"), filter); });
        const QString ident = identifier.toString();
        if (!ident.isEmpty())
            step([&] { rep.setText(QStringLiteral("rapIdent"), ident); });
    });
}

void RepHeaderLines(dao::Database &db, QStringList &lines, const QString &kind,
    const QVariant &bankAccountKey, bool euFlag)
{
    const bool document = kind == QLatin1String("dokument");
    // Only "dokument" and "rejestr45" get seven entries, all empty at first; index 0 stays unused.
    lines = QStringList(document || kind == QLatin1String("rejestr45") ? 7 : 4, QString());
    // Any failure in a step is swallowed and its lines stay empty.
    const auto quiet = [](auto &&f) {
        try {
            f();
        } catch (const std::exception &) {
        }
    };
    QVariant nip, nipu;
    quiet([&] {
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT Naglowek1, Naglowek2, Naglowek3, NIP, NIPU FROM dbfir"));
        if (rs.eof())
            return;
        for (int k = 1; k <= 3; ++k)
            lines[k] = rs.value(k - 1).toString();
        nip = rs.value(3);
        nipu = rs.value(4);
    });
    if (!document)
        return;
    quiet([&] {
        if (nip.isNull())
            return;
        const QString stored = nip.toString();
        const QString eu = nipu.toString();
        // The numeric value of the leading number: a tax number typed as digits gets its label;
        // one with a country prefix is printed as typed.
        qint64 lead = 0;
        for (QChar c : stored) {
            // The cap stops the sum before it can overflow; "123-456" gives 123, and "PL123" gives
            // 0.
            if (!c.isDigit() || lead > 1000000000000LL)
                break;
            lead = lead * 10 + c.digitValue();
        }
        // The label depends on the stored NIP even when the EU number is printed, and "000" prints
        // without a label.
        if (lead > 0)
            lines[6] = euFlag ? QStringLiteral("NIP UE: ") + eu : QStringLiteral("NIP: ") + stored;
        else
            lines[6] = euFlag ? eu : stored;
    });
    quiet([&] {
        bool ok = false;
        const qint64 key = bankAccountKey.toLongLong(&ok);
        if (bankAccountKey.isNull() || !ok || key <= 0)
            return;
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT Bank, RachLk, RachBank, Rachunek FROM swrch WHERE indrch = ?"),
            { key });
        if (rs.eof())
            return;
        const QString bank = rs.value(0).toString();
        if (bank.isEmpty())
            return;
        lines[4] = QStringLiteral("Bank: ") + bank;
        QString account = QStringLiteral("Nr rach.: ") + rs.value(1).toString();
        // RachLk is always added; RachBank "" and Rachunek "3456" after RachLk "12" give "Nr
        // rach.: 12 3456".
        for (int c = 2; c <= 3; ++c)
            if (!rs.value(c).toString().isEmpty())
                account += QLatin1Char(' ') + rs.value(c).toString();
        lines[5] = account;
    });
}
