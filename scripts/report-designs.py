#!/usr/bin/env python3
"""Writes the report designs (src/reports/designs/*.json) from the tables below.

The designs share their frame (logo and header lines, register heading and filter, column
headings, page footer) and differ in data, columns, groups and sections; keeping them as tables
here keeps the 34 files consistent. Run it after changing a table and commit the JSON it writes:
    scripts/report-designs.py
"""

import copy
import json
import os
import re

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "reports", "designs")
FONT = "Liberation Sans"
MARGINS = {"left": 850, "right": 850, "top": 567, "bottom": 567}
W_PORTRAIT = 11906 - 1700
W_LANDSCAPE = 16838 - 1700
ROW = 250
HEAD_GREY = "#e8e8e8"

TYPES = {"text": "Text", "memo": "Memo", "yesno": "Boolean", "byte": "Byte", "int16": "Integer",
         "int32": "Long", "currency": "Currency", "double": "Double", "datetime": "Date"}


def fields(spec):
    """'WskKor yesno, Numer text20, ...' -> the data definition."""
    out = []
    for item in spec.split(","):
        name, kind = item.split()
        m = re.match(r"text(\d+)$", kind)
        if m:
            out.append({"name": name, "type": "Text", "size": int(m.group(1))})
        else:
            out.append({"name": name, "type": TYPES[kind]})
    return out


def obj(name, kind, left, top, width, height, **kw):
    o = {"name": name, "type": kind, "left": left, "top": top, "width": width, "height": height}
    o.update(kw)
    return o


def text(name, txt, left, top, width, height=ROW - 20, **kw):
    return obj(name, "text", left, top, width, height, text=txt, **kw)


def field(name, fld, left, top, width, height=ROW - 20, **kw):
    if fld.startswith("="):
        return obj(name, "field", left, top, width, height, formula=fld[1:], **kw)
    return obj(name, "field", left, top, width, height, field=fld, **kw)


def line(name, left, top, width, height=0, **kw):
    return obj(name, "line", left, top, width, height, **kw)


def box(name, left, top, width, height, **kw):
    return obj(name, "box", left, top, width, height, **kw)


def section(name, kind, height, objects, **kw):
    s = {"name": name, "kind": kind, "height": height, "objects": objects}
    s.update(kw)
    return s


def page_header(width, lines=3, objects=None):
    """Section2: the logo and the company header lines, nothing else. `lines` sizes the box to
    the lines the report's kind fills; `objects` header line objects are placed (the release note
    carries six like every document design, though its kind fills three). A header line takes
    255 characters: one that does not fit wraps, the lines below move down and the frame grows
    with them."""
    objs = [box("boxNaglowek", 0, 0, width, 120 + max(lines * 230, 900), extendToBottom=True),
            obj("picLogo", "picture", 60, 60, 1600, 900)]
    for i in range(1, (objects or lines) + 1):
        objs.append(text("nagRap%d" % i, "", 1800, 60 + (i - 1) * 230, width - 1900, 230,
                         canGrow=True, font={"bold": i == 1, "size": 10 if i == 1 else 9}))
    return section("Section2", "pageHeader", 240 + max(lines * 230, 900), objs)


def page_footer(width):
    return section("Section5", "pageFooter", 400, [
        line("lineStopka", 0, 40, width),
        text("rapPakiet", "", 0, 100, width // 2, 230, font={"size": 7}),
        text("rapIdent", "", width // 2 + 100, 100, width // 4, 230, font={"size": 7}),
        obj("rapStrona", "special", width - width // 4 + 200, 100, width // 4 - 200, 230,
            special="pageNofM", align="right", font={"size": 7}),
    ])


def title_section(width):
    return section("Section1", "reportHeader", 720, [
        obj("tytRaport", "special", 0, 0, width, 400, special="title", align="center",
            font={"size": 14, "bold": True}),
        obj("opiKomentarz", "special", 0, 420, width, 240, special="comments", align="center",
            font={"size": 8, "italic": True}),
    ])


def design(name, title, landscape, flds, sections, groups=None):
    d = {"format": "velonis-report", "version": 1, "name": name, "title": title, "comments": "",
         "font": {"family": FONT, "size": 9},
         "page": {"paper": "A4", "orientation": "landscape" if landscape else "portrait",
                  "margins": MARGINS},
         "fields": flds}
    if groups:
        d["groups"] = groups
    d["sections"] = sections
    return d


def write(d):
    names = set()
    for s in d["sections"]:
        for n in [s["name"]] + [o["name"] for o in s["objects"] if "name" in o]:
            assert n.lower() not in names, (d["name"], n)
            names.add(n.lower())
    with open(os.path.join(OUT, d["name"] + ".json"), "w", encoding="utf-8") as f:
        json.dump(d, f, ensure_ascii=False, indent=1)
        f.write("\n")


# ---- sales documents --------------------------------------------------------------------------

DOC_FIELDS = ("WskKor yesno, Pozycja int16, Symbol text24, Nazwa text255, AbsIlosc text255, "
              "Indjed text10, cenanet currency, cenabr currency, cenawal currency, WartWal double, "
              "Indvat text5, Indksp text10, Symksp text20, fapoz.WartNetto currency, "
              "fapoz.WartVAT currency, fapoz.Wartbrutto currency, Inddok text5, Numer text20, "
              "Datawyst datetime, Datasprz datetime, Indkon int32, Nazkon text255, Adrkon text255, "
              "Idekon text30, fadok.WartNetto currency, fadok.WartVAT currency, "
              "fadok.Wartbrutto currency, Indwal text3, Kurs double, Terplat text50, Terdni int16, "
              "Odebral text50, Podstawa text50, Wydane text50, Uwagi text255, Tresc memo")

W = W_PORTRAIT
VAT_ROWS = 10
ROW_SECTIONS = {2: "Section9", 3: "Section10", 4: "Section11", 5: "Section13"}
for _n in range(6, VAT_ROWS + 1):
    ROW_SECTIONS[_n] = "Section%d" % (19 + _n - 6)
# VAT table columns: net, rate, VAT, gross, VAT in PLN
TX = [(4700, 1400), (6100, 700), (6800, 1200), (8000, 1250), (9250, W - 9250)]


def doc_head(wd, title):
    """The document's own header: marks, title, number, dates, buyer."""
    o = [
        text("rapOryginal", "ORYGINAŁ", W - 4200, 0, 2000, 260, align="right", suppress=True,
             font={"bold": True, "size": 10}),
        text("rapKopia", "KOPIA", W - 2100, 0, 2100, 260, align="right", suppress=True,
             font={"bold": True, "size": 10}),
        text("rapFiltr", "", 0, 0, W - 4300, 230, font={"size": 7}),
        # The labels the program fills or extends (the kind's name with the register's marking,
        # the bilingual print-out's English halves) wrap and grow rather than lose their end.
        text("tytDokument", title, 0, 320, W, 400, align="center", canGrow=True,
             font={"size": 16, "bold": True}),
        text("opisNumer", "Nr", 0, 760, W // 2 - 100, 280, align="right", canGrow=True,
             font={"size": 12}),
        field("txtNumer", "Numer", W // 2, 760, W // 2, 280, canGrow=True,
              font={"size": 12, "bold": True}),
        text("tytDoDokumentu", "", 0, 1060, W, 240, align="center", canGrow=True),
        text("tytDuplikat", "", 0, 1310, W, 240, align="center", suppress=True,
             font={"bold": True}),
        # The dates stand beside the buyer and above the bottom of the buyer's name, which grows:
        # what a growing box pushes is what lies wholly below it, and a date's label must not
        # part from its second line or from its date.
        text("opisDatawyst1", "Data", 6300, 1600, 2300, 200, canGrow=True, font={"size": 8}),
        text("opisDatawyst2", "wystawienia", 6300, 1800, 2300, 200, canGrow=True,
             font={"size": 8}),
        field("datDatawyst", "Datawyst", 8650, 1650, W - 8650, 260, format="shortDate",
              align="right", font={"bold": True}),
        text("opisDatasprz1", "Data", 6300, 2020, 2300, 200, canGrow=True, font={"size": 8}),
        text("opisDatasprz2", "sprzedaży", 6300, 2220, 2300, 200, canGrow=True,
             font={"size": 8}),
        field("tytDatasprz", "Datasprz", 8650, 2070, W - 8650, 260, format="shortDate",
              align="right", font={"bold": True}),
        text("kolNabywca", "Nabywca", 0, 1700, 6000, 240, canGrow=True, font={"bold": True}),
        line("lineNabywca", 0, 1950, 6000),
        field("txtNazkon", "Nazkon", 0, 2000, 6000, 230, canGrow=True, font={"bold": True}),
        field("txtAdrkon", "Adrkon", 0, 2240, 6000, 230, canGrow=True),
        field("txtIdekon", "Idekon", 0, 2480, 6000, 230, canGrow=True),
        # a label without its value would print as an empty line item; the values typed into
        # the document (50 characters) wrap and grow, the lines below move down
        text("opisPodstawa", "Podstawa wydania", 0, 2800, 2700, 230, canGrow=True,
             font={"size": 8}, suppressIf='Trim(Nz(Podstawa, "")) = ""'),
        field("txtPodstawa", "Podstawa", 2700, 2800, 3300, 230, canGrow=True),
        text("opisWYdane", "Dokument wydania", 0, 3040, 2700, 230, canGrow=True,
             font={"size": 8}, suppressIf='Trim(Nz(Wydane, "")) = ""'),
        field("txtWydane", "Wydane", 2700, 3040, 3300, 230, canGrow=True),
    ]
    if wd:
        # below the buyer's address, above the bottom of the identifier: the label and the
        # town move together
        o += [text("opisMiejsce", "Miejsce wystawienia / Place of issue", 6300, 2500, 2300, 420,
                   font={"size": 8}),
              text("tytMiejsce", "", 8650, 2550, W - 8650, 230, align="right")]
    return section("Section6", "groupHeader", 3350, o, group="Dokument")


# A unit price shows the third and fourth decimals it has: the price the line's value came from.
PRICE = "#,##0.00##"
# The unit column of a document: "opakowanie" (961 twips at 9 pt) fits its inner width (the
# column's less 80); a wider symbol wraps rather than being cut.
UNIT_WIDTH = 1100


def doc_columns(variant):
    """(heading object 1, text, heading object 2, text, field object, field, width, align, fmt)"""
    price = {"N": ("kolCenas", "Cena", "kolCenasp", "jedn. netto", "numCena", "cenanet"),
             "B": ("kolCenas", "Cena", "kolCenasp", "jedn. brutto", "numCena", "cenabr"),
             "E": ("kolCenas", "Cena", "kolCenasp", "jedn. EUR", "numCena", "cenawal")}
    cols = [("kolLp", "Lp.", None, None, "numLp", "Pozycja", 450, "right", "0"),
            ("kolNazwa", "Nazwa towaru lub usługi", None, None, "txtNazwa", "Nazwa", 0, "left", None),
            ("kolMenge", "Ilość", None, None, "txtIlosc", "AbsIlosc", 850, "right", None),
            # a unit's symbol of ten characters ("opakowanie") on one line
            ("kolUnit", "J.m.", None, None, "txtJm", "Indjed", UNIT_WIDTH, "center", None)]
    basis, method = variant[0], variant[1]
    p = price[basis]
    # The money columns hold 9 999 999,99 at their size (the inner width is the column's less 80).
    cols.append((p[0], p[1], p[2], p[3], p[4], p[5], 1140, "right", PRICE))
    if basis == "E":
        cols.append(("kolWartNet", "Wartość", "kolWartNetto", "EUR", "numWartWal", "WartWal", 1150,
                     "right", "#,##0.00"))
    if basis != "B" or method == "P":
        cols.append(("kolWartNet" if basis != "E" else "kolWartPLN", "Wartość",
                     "kolWartNetto" if basis != "E" else "kolWartPLN2",
                     "netto" if basis != "E" else "netto PLN",
                     "numWartNetto", "fapoz.WartNetto", 1150, "right", "#,##0.00"))
    cols.append(("kolStawka", "Stawka", "kolStawka2", "VAT", "txtStawka", "Indvat", 600, "center",
                 None))
    if method == "P":
        cols.append(("kolKwota", "Kwota", "kolKwotaVAT", "VAT", "numWartVAT", "fapoz.WartVAT", 1140,
                     "right", "#,##0.00"))
    if basis == "B" or method == "P":
        cols.append(("kolWartoBrut", "Wartość", "kolBrutto", "brutto", "numWartBrutto",
                     "fapoz.Wartbrutto", 1200, "right", "#,##0.00"))
    fixed = sum(c[6] for c in cols)
    cols[1] = cols[1][:6] + (W - fixed,) + cols[1][7:]
    return cols


def doc_lines(variant):
    cols = doc_columns(variant)
    heads = [field("txtKorekta", '=IIf(WskKor, "Przed korektą", "Po korekcie")', 0, 0, 4000, 250,
                   suppressIf='Left(Inddok, 1) <> "K"', font={"bold": True})]
    # The bilingual price heading takes a third line: the heading grows, its grey box with it.
    heads.append(box("boxKolumny", 0, 280, W, 460, fill=HEAD_GREY, extendToBottom=True))
    details = []
    x = 0
    for h1, t1, h2, t2, fo, fld, width, align, fmt in cols:
        a = "center"
        if h2:
            # both lines take the bilingual print-out's English halves: a line that does not
            # fit wraps, pushing the second line and the grey header down
            heads.append(text(h1, t1, x + 20, 300, width - 40, 200, align=a, canGrow=True,
                              font={"size": 7, "bold": True}))
            heads.append(text(h2, t2, x + 20, 510, width - 40, 200, align=a, canGrow=True,
                              font={"size": 7, "bold": True}))
        else:
            # the name's heading has less room beside the unit's wide column: it wraps, not cut
            heads.append(text(h1, t1, x + 20, 400, width - 40, 220, align=a, canGrow=True,
                              font={"size": 7, "bold": True}))
        kw = {"align": align}
        if fmt:
            kw["format"] = fmt
        details.append(field(fo, fld, x + 40, 10, width - 80, 230,
                             canGrow=fo in ("txtNazwa", "txtJm"), **kw))
        x += width
    details.append(line("lineWiersz", 0, 250, W))
    return (section("Section7", "groupHeader", 760, heads, group="Korekta"),
            section("Section3", "details", 260, details))


def vat_row(n, top):
    o = [text("numNetto%d" % n, "", TX[0][0], top, TX[0][1] - 60, 230, align="right"),
         text("txtStawka%d" % n, "", TX[1][0], top, TX[1][1], 230, align="center"),
         text("numVAT%d" % n, "", TX[2][0], top, TX[2][1] - 60, 230, align="right"),
         text("numBrutto%d" % n, "", TX[3][0], top, TX[3][1] - 60, 230, align="right"),
         text("numVATPLN%d" % n, "", TX[4][0], top, TX[4][1] - 60, 230, align="right"),
         line("lineVat%d" % n, TX[0][0], top + 240, TX[4][0] - TX[0][0]),
         line("linePLN%d" % n, TX[4][0], top + 240, TX[4][1])]
    return o


def doc_vat_table():
    heads = [text("opisTabelaVAT", "Zestawienie sprzedaży według stawek VAT", 0, 100, 4500, 230,
                  font={"bold": True, "size": 8}),
             box("boxTabelaVAT", TX[0][0], 0, TX[4][0] - TX[0][0], 460, fill=HEAD_GREY),
             text("kolTabNetto", "Wartość netto", TX[0][0], 110, TX[0][1], 230, align="center",
                  font={"size": 7, "bold": True}),
             text("kolTabStawka", "Stawka", TX[1][0], 110, TX[1][1], 230, align="center",
                  font={"size": 7, "bold": True}),
             text("kolTabVAT", "Kwota VAT", TX[2][0], 110, TX[2][1], 230, align="center",
                  font={"size": 7, "bold": True}),
             text("kolTabBrutto", "Wartość brutto", TX[3][0], 110, TX[3][1], 230, align="center",
                  font={"size": 7, "bold": True}),
             box("boxVatPLN", TX[4][0], 0, TX[4][1], 460, fill=HEAD_GREY),
             text("kolVATPLN", "VAT w PLN", TX[4][0], 110, TX[4][1], 230, align="center",
                  font={"size": 7, "bold": True}),
             line("linePLN0", TX[4][0], 460, TX[4][1])]
    out = [section("Section4", "reportFooter", 760, heads + vat_row(1, 500))]
    for n in range(2, VAT_ROWS + 1):
        out.append(section(ROW_SECTIONS[n], "reportFooter", 260, vat_row(n, 0)))
    return out


def doc_totals(wd, eur):
    y = 0
    o = [line("lineRazem", TX[0][0] - 1000, 0, W - TX[0][0] + 1000, thickness=20),
         text("kolRaz", "Razem", TX[0][0] - 2100, 40, 2050, 230, align="right", canGrow=True,
              font={"bold": True}),
         field("sumNetto", "fadok.WartNetto", TX[0][0], 40, TX[0][1] - 60, 230, align="right",
               format="#,##0.00", font={"bold": True}),
         field("sumVAT", "fadok.WartVAT", TX[2][0], 40, TX[2][1] - 60, 230, align="right",
               format="#,##0.00", font={"bold": True}),
         field("sumBrutto", "fadok.Wartbrutto", TX[3][0], 40, TX[3][1] - 60, 230, align="right",
               format="#,##0.00", font={"bold": True}),
         text("sumVATPLN", "", TX[4][0], 40, TX[4][1] - 60, 230, align="right", font={"bold": True}),
         text("txtKurs", "Kurs waluty", TX[0][0] - 1000, 320, 1900, 230, align="right",
              font={"size": 8}),
         field("numKurs", "=IIf(Nz(Kurs, 0) <> 0, Format(Kurs, \"0.0000\") & \" PLN/\" & Indwal, \"\")",
               TX[1][0] - 100, 320, 2500, 230, canGrow=True, font={"size": 8})]
    y = 650
    o.append(text("opisDoZaplaty", "Do zapłaty" + (" / Amount due" if wd else ""), 0, y, 3000, 300,
                   font={"bold": True, "size": 11}))
    if eur:
        o.append(text("numRazemWal", "", 3000, y, 2500, 300, align="right",
                      font={"bold": True, "size": 11}))
        o.append(text("opisWaluta", "EUR", 5600, y, 800, 300, font={"bold": True, "size": 11}))
    else:
        o.append(field("numDoZaplaty", "fadok.Wartbrutto", 3000, y, 2500, 300, align="right",
                       format="#,##0.00", font={"bold": True, "size": 11}))
        o.append(text("opisWaluta", "PLN", 5600, y, 800, 300, font={"bold": True, "size": 11}))
    y += 330
    o.append(text("txtSlownie", "", 0, y, W, 230, canGrow=True))
    y += 260
    o.append(text("opisPlatnosc", "Płatność" + (" / Payment" if wd else ""), 0, y, 2000, 230,
                  font={"size": 8}))
    o.append(text("rapPlatnosc", "", 2000, y, W - 2000, 230, canGrow=True))
    if wd:
        y += 260
        o.append(text("opisBank", "Bank / Bank account", 0, y, 2000, 230, font={"size": 8}))
        o.append(text("rapBank", "", 2000, y, W - 2000, 230, canGrow=True))
    return section("Section12", "reportFooter", y + 300, o)


def doc_signatures():
    return section("Section15", "reportFooter", 1100, [
        text("rapWystawil", "", 0, 380, 4200, 230, align="center"),
        line("lineWystawil", 0, 620, 4200, style="dot"),
        text("opisTest", "Wystawił(a)", 0, 650, 4200, 230, align="center", canGrow=True,
             font={"size": 7}),
        # the receiver's name typed into the document (50 characters) wraps and grows
        field("txtOdebral", "Odebral", W - 4200, 380, 4200, 230, align="center", canGrow=True),
        line("lineOdebral", W - 4200, 620, 4200, style="dot"),
        text("opisOdebral", "Odebrał(a)", W - 4200, 650, 4200, 230, align="center",
             font={"size": 7}),
    ], keepTogether=True)


def sales_document(name, variant, title, wd=False, eur=False):
    head = doc_head(wd, title)
    cols, det = doc_lines(variant)
    sections = [section("Section1", "reportHeader", 0, []), page_header(W, 6), head, cols, det,
                section("Section8", "groupFooter", 80, [], group="Korekta")]
    sections += doc_vat_table()
    sections.append(doc_totals(wd, eur))
    sections.append(section("Section16", "reportFooter", 280, [
        text("opisUwagi", "Uwagi", 0, 20, 1200, 230, font={"size": 8}),
        field("uwaUwagiDok", "Uwagi", 1200, 20, W - 1200, 230, canGrow=True)],
        suppressIfBlank=True))
    sections.append(section("Section14", "reportFooter", 560, [
        text("uwaStopka", "", 0, 40, 3600, 230, canGrow=True, font={"size": 8}),
        obj("uwaTresc", "richText", 0, 300, W, 230, field="Tresc", canGrow=True)]))
    sections.append(doc_signatures())
    sections.append(section("Section17", "reportFooter", 0, []))
    sections.append(section("Section18", "reportFooter", 0, []))
    sections.append(page_footer(W))
    groups = [{"name": "Dokument", "field": "Numer"},
              {"name": "Korekta", "field": "WskKor", "repeatHeader": True}]
    write(design(name, title, False, fields(DOC_FIELDS), sections, groups))


sales_document("rapDOKNP1", "NP", "Faktura VAT")
sales_document("rapDOKBP1", "BP", "Faktura VAT")
sales_document("rapDOKNS1", "NS", "Faktura VAT")
sales_document("rapDOKBS1", "BS", "Faktura VAT")
sales_document("rapDOKWD1", "EP", "Faktura VAT WDT / Invoice", wd=True, eur=True)
sales_document("rapDOKWD2", "NP", "Faktura VAT WDT / Invoice", wd=True)


def release_note():
    o = [text("rapFiltr", "", 0, 0, 3000, 230, font={"size": 7}),
         text("tytDokument", "Wydanie zewnętrzne WZ", 0, 0, W, 400, align="center",
              font={"size": 16, "bold": True}),
         text("opisNumer", "Nr", 0, 440, W // 2 - 100, 280, align="right", font={"size": 12}),
         field("txtNumer", "Numer", W // 2, 440, W // 2, 280, canGrow=True,
               font={"size": 12, "bold": True}),
         text("tytDoDokumentu", "", 0, 740, W, 240, align="center", canGrow=True),
         text("opisDatawyst", "Data wystawienia", 6300, 1100, 2300, 230, font={"size": 8}),
         field("datDatawyst", "Datawyst", 8650, 1100, W - 8650, 230, format="shortDate",
               align="right", font={"bold": True}),
         text("opisDatasprz", "Data wydania", 6300, 1350, 2300, 230, font={"size": 8}),
         field("datDatasprz", "Datasprz", 8650, 1350, W - 8650, 230, format="shortDate",
               align="right", font={"bold": True}),
         text("kolOdbiorca", "Odbiorca", 0, 1100, 6000, 240, font={"bold": True}),
         line("lineOdbiorca", 0, 1350, 6000),
         field("txtNazkon", "Nazkon", 0, 1400, 6000, 230, canGrow=True, font={"bold": True}),
         field("txtAdrkon", "Adrkon", 0, 1640, 6000, 230, canGrow=True),
         field("txtIdekon", "Idekon", 0, 1880, 6000, 230, canGrow=True)]
    widths = [("kolLp", "Lp.", "numLp", "Pozycja", 500, "right"),
              ("kolSymbol", "Symbol", "txtSymbol", "Symbol", 2000, "left"),
              ("kolNazwa", "Nazwa towaru", "txtNazwa", "Nazwa", 0, "left"),
              ("kolIlosc", "Ilość", "txtIlosc", "AbsIlosc", 1300, "right"),
              ("kolJm", "J.m.", "txtJm", "Indjed", UNIT_WIDTH, "center")]
    rest = W - sum(c[4] for c in widths)
    heads = [box("boxKolumny", 0, 0, W, 300, fill=HEAD_GREY)]
    det = []
    x = 0
    for h, t, f, fl, w, a in widths:
        w = w or rest
        heads.append(text(h, t, x + 20, 40, w - 40, 230, align="center", font={"bold": True, "size": 8}))
        # a product's symbol (24 characters) wraps in its column rather than being cut
        det.append(field(f, fl, x + 40, 10, w - 80, 230, align=a,
                         canGrow=f in ("txtSymbol", "txtNazwa", "txtJm")))
        x += w
    det.append(line("lineWiersz", 0, 250, W))
    sections = [section("Section1", "reportHeader", 0, []), page_header(W, 3, 6),
                section("Section6", "groupHeader", 2300, o, group="Dokument"),
                section("Section7", "groupHeader", 320, heads, group="Dokument"),
                section("Section3", "details", 260, det),
                section("Section8", "reportFooter", 300, [
                    text("opisUwagi", "Uwagi", 0, 40, 1200, 230, font={"size": 8}),
                    field("uwaUwagi", "Uwagi", 1200, 40, W - 1200, 230, canGrow=True)],
                    suppressIfBlank=True),
                section("Section14", "reportFooter", 1100, [
                    line("lineWydal", 0, 620, 4200, style="dot"),
                    text("opisWydal", "Wydał", 0, 650, 4200, 230, align="center", font={"size": 7}),
                    line("lineOdebral", W - 4200, 620, 4200, style="dot"),
                    text("opisOdebral", "Odebrał", W - 4200, 650, 4200, 230, align="center",
                         font={"size": 7})]),
                section("Section15", "reportFooter", 0, []),
                section("Section18", "reportFooter", 0, []),
                page_footer(W)]
    write(design("rapDOKWZ1", "Wydanie zewnętrzne WZ", False,
                 fields("Pozycja int16, Symbol text24, Nazwa text255, AbsIlosc text255, "
                        "Indjed text10, Numer text20, Datawyst datetime, Datasprz datetime, "
                        "Indkon int32, Nazkon text255, Adrkon text255, Idekon text30, Uwagi text255"),
                 sections, [{"name": "Dokument", "field": "Numer"}]))


release_note()

# ---- lists and statements ---------------------------------------------------------------------

MONEY = "#,##0.00"


class Col:
    def __init__(self, heading, source, width, kind="txt", fmt=None, total=False, name=None,
                 align=None):
        self.heading, self.source, self.width, self.kind = heading, source, width, kind
        self.fmt, self.total, self.name, self.align = fmt, total, name, align


def ident(s):
    return re.sub(r"[^A-Za-z0-9]", "", s.split(".")[-1]) or "Pole"


def table(name, title, landscape, flds, cols, tabled, groups=None, group_sections=None,
          extra=None, details_name="Section3", details_kw=None, total_label="Razem",
          grand_total=True):
    """A list or statement: title, page header, register heading and filter with the column
    headings (in a page header numbered after the tabled sections), details, totals, footer."""
    w = W_LANDSCAPE if landscape else W_PORTRAIT
    cols = copy.deepcopy(cols)
    fixed = sum(c.width for c in cols if c.width)
    free = [c for c in cols if not c.width]
    for c in free:
        c.width = (w - fixed) // len(free)
    heads = [text("ptyRejestr", "", 0, 0, w // 2, 250, font={"bold": True}),
             text("rapFiltr", "", 0, 260, w, 230, canGrow=True, font={"size": 8, "italic": True}),
             box("boxKolumny", 0, 520, w, 300, fill=HEAD_GREY)]
    det, tot = [], [line("lineRazem", 0, 0, w, thickness=20),
                    text("opiRazem", total_label, 40, 50, 1500, 230, font={"bold": True})]
    x = 0
    used = set()
    for c in cols:
        base = c.name or ident(c.heading if c.source.startswith("=") else c.source)
        while base.lower() in used:
            base += "X"
        used.add(base.lower())
        heads.append(text("kol" + base, c.heading, x + 20, 560,
                          c.width - 40, 230, align="center", font={"bold": True, "size": 8}))
        kw = {}
        if c.kind in ("num", "sum"):
            kw["align"] = "right"
        if c.align:
            kw["align"] = c.align
        if c.fmt:
            kw["format"] = c.fmt
        det.append(field((c.kind if c.kind != "sum" else "num") + base, c.source, x + 40, 10,
                         c.width - 80, 230, canGrow=c.kind in ("txt", "uwa"), **kw))
        if c.total:
            src = {"field": c.source} if not c.source.startswith("=") else {"formula": c.source[1:]}
            tot.append(obj("sum" + base, "summary", x + 40, 50, c.width - 80, 230, align="right",
                           format=MONEY, font={"bold": True}, **src))
        x += c.width
    det.append(line("lineWiersz", 0, 250, w, style="dot"))
    header_no = max(tabled) + 1
    sections = [title_section(w), page_header(w, 3),
                section("Section%d" % header_no, "pageHeader", 840, heads),
                section(details_name, "details", 260, det, **(details_kw or {}))]
    sections += group_sections or []
    sections.append(section("Section4", "reportFooter", 320,
                            tot if len(tot) > 2 and grand_total else []))
    sections += extra or []
    have = {int(s["name"][7:]) for s in sections} | {5}
    for n in tabled:
        if n not in have:
            sections.append(section("Section%d" % n, "reportFooter", 0, []))
    sections.append(page_footer(w))
    write(design(name, title, landscape, flds, sections, groups))


def span(a, b):
    return list(range(a, b + 1))


DOC_LIST = fields("Indrsp int32, Inddok text5, Numer text20, Datawyst datetime, Datasprz datetime, "
                  "Indkon int32, Symbol text20, Idekon text30, Nazkon text255, Adrkon text255, "
                  "WartNetto currency, WartVAT currency, WartBrutto currency, pln text255, "
                  "WartNettoWal currency, WartVATWal currency, WartBruttoWal currency, Indwal text3, "
                  "Kurs double, Zaplacono currency, DoZaplaty currency, TerDni int16, "
                  "TerPlat text50, Poter double, Nazwa text30, TerData datetime, "
                  "Datazaplaty datetime, Podstawa text50, Wydane text50, Uwagi text255, "
                  "Indsds int32, Miesiac byte, Rok int16, Indoso text2, Wskzam byte, Indrch int32")
DOKUMENT = '=Inddok & " " & Numer'


def doc_cols():
    return [Col("Dokument", DOKUMENT, 2200, name="Dokument"),
            Col("Data wyst.", "Datawyst", 1100, "dat", "shortDate"),
            Col("Data sprz.", "Datasprz", 1100, "dat", "shortDate", name="Datasprz")]


table("rapFADOK1", "Sprzedaż - dokumenty", False, DOC_LIST, doc_cols() + [
    Col("Wartość netto", "WartNetto", 0, "num", MONEY, True),
    Col("VAT", "WartVAT", 0, "num", MONEY, True),
    Col("Wartość brutto", "WartBrutto", 0, "num", MONEY, True)], span(1, 5))
table("rapFADOK2", "Sprzedaż - dokumenty i kontrahenci", True, DOC_LIST, doc_cols() + [
    Col("Kontrahent", "Nazkon", 0),
    Col("Wartość netto", "WartNetto", 1500, "num", MONEY, True),
    Col("VAT", "WartVAT", 1400, "num", MONEY, True),
    Col("Wartość brutto", "WartBrutto", 1500, "num", MONEY, True),
    Col("Brutto w walucie", '=IIf(IsNull(WartBruttoWal), "", Format(WartBruttoWal, "#,##0.00") & " " & Indwal)',
        1700, "num", name="BruttoWal")], span(1, 5))
table("rapFADOK3", "Sprzedaż - rozrachunki", True, DOC_LIST, doc_cols() + [
    Col("Kontrahent", "Nazkon", 0),
    Col("Wartość brutto", "WartBrutto", 1500, "num", MONEY, True),
    Col("Zapłacono", "Zaplacono", 1500, "num", MONEY, True),
    Col("Do zapłaty", "DoZaplaty", 1500, "num", MONEY, True),
    Col("Termin", "TerData", 1100, "dat", "shortDate")], span(1, 5))
table("rapFADOK4", "Sprzedaż - dokumenty z danymi nabywców", True, DOC_LIST, doc_cols() + [
    Col("NIP", "Idekon", 1500),
    Col("Nazwa, adres kontrahenta", '=Nazkon & ", " & Adrkon', 0, name="NazwaAdres"),
    Col("Netto", "WartNetto", 1400, "num", MONEY, True),
    Col("VAT", "WartVAT", 1300, "num", MONEY, True),
    Col("Brutto", "WartBrutto", 1400, "num", MONEY, True)], span(1, 5))

LINES = fields("inddok text5, datawyst datetime, numer text20, Pozycja int16, swkon.Symbol text20, "
               "Wskkor yesno, Indpro int32, fapoz.Symbol text24, Nazwa text255, Ilosc double, "
               "Indjed text10, Cenanet currency, Expr1012 currency, Indvat text5, cenabr currency, "
               "WartBrutto currency, WartVAT currency, WartNetto currency, Indksp text10, "
               "Symksp text20, indwks text3")
LINE_DOC = '=inddok & " " & numer'
for nm, last in (("rapFAPOZ1", Col("Wartość netto", "WartNetto", 1400, "num", MONEY, True)),
                 ("rapFAPOZ2", Col("Wartość brutto", "WartBrutto", 1400, "num", MONEY, True))):
    table(nm, "Sprzedaż - pozycje dokumentów", False, LINES, [
        Col("Dokument", LINE_DOC, 1900, name="Dokument"),
        Col("Kontrahent", "swkon.Symbol", 1400),
        Col("Produkt", '=fapoz.Symbol & " " & Nazwa', 0, name="Produkt"),
        Col("Ilość", "Ilosc", 900, "num"),
        Col("J.m.", "Indjed", 600), last], span(1, 5))

CONTRACTORS = fields("indkon int32, Aktywny yesno, swgko.Nazwa text20, SymIde text5, NumIde text20, "
                     "Symbol text20, swkon.Nazwa text255, Kod text10, Miejscowosc text40, "
                     "Ulica text40, NrDomu text15, Telefon text150, Faks text50, Email text255, "
                     "Www text255, Uwagi text255, Bank text60, Rachunek text255")
NIP = Col("NIP", '=Trim(Nz(SymIde, "") & " " & Nz(NumIde, ""))', 1700, name="NIP")
ADDRESS = '=Kod & " " & Miejscowosc & ", " & Ulica & " " & NrDomu'
table("rapSWKON1", "Kontrahenci", False, CONTRACTORS, [
    NIP, Col("Nazwa", "swkon.Nazwa", 0), Col("Adres", ADDRESS, 3800, name="Adres")], span(1, 5))
table("rapSWKON2", "Kontrahenci - telefony", True, CONTRACTORS, [
    NIP, Col("Nazwa", "swkon.Nazwa", 0), Col("Adres", ADDRESS, 4000, name="Adres"),
    Col("Telefon", "Telefon", 2000), Col("Faks", "Faks", 1700)], span(1, 5))
table("rapSWKON3", "Kontrahenci - kontakt", False, CONTRACTORS, [
    NIP, Col("Nazwa", "swkon.Nazwa", 0), Col("Adres", ADDRESS, 2800, name="Adres"),
    Col("Telefon", "Telefon", 1500), Col("E-mail", "Email", 1800)], span(1, 6))
table("rapSWKON4", "Kontrahenci - kontakt i bank", True, CONTRACTORS, [
    NIP, Col("Nazwa", "swkon.Nazwa", 0), Col("Adres", ADDRESS, 3200, name="Adres"),
    Col("Telefon", "Telefon", 1600), Col("E-mail", "Email", 2000),
    Col("Bank", '=Bank & " " & Rachunek', 3300, name="Bank")], span(1, 6))

PRODUCTS = fields("indpro int32, Aktywny yesno, swgpr.Nazwa text30, Rodzaj text6, Symbol text24, "
                  "numkat text30, swpro.Nazwa text255, indjed text10, cenazak currency, "
                  "cenanet currency, indvat text5, cenabr currency, cenanet1 currency, "
                  "cenanet2 currency, cenanet3 currency, Indksp text10, Symksp text20, "
                  "Uwagi text255, Rysunek text255")
for nm, first, fld in (("rapSWPRO1", "Symbol", "Symbol"), ("rapSWPRO2", "Nr katalogowy", "numkat")):
    table(nm, "Produkty - ceny", False, PRODUCTS, [
        Col(first, fld, 2000), Col("Nazwa", "swpro.Nazwa", 0), Col("J.m.", "indjed", 600),
        Col("Cena netto", "cenanet", 1300, "num", PRICE),
        Col("St. VAT", "indvat", 700, align="center"),
        Col("Cena brutto", "cenabr", 1300, "num", PRICE)], span(1, 5))

table("rapSWKLA1", "Symbole klasyfikacji statystycznej", False,
      fields("lp int32, indksp text10, symksp text20, nazwa text255, uwagi text255"), [
          Col("Klasyfikacja", "indksp", 1400), Col("Symbol", "symksp", 1800),
          Col("Nazwa", "nazwa", 0), Col("Uwagi", "uwagi", 3000, "uwa")], span(1, 5))


def product_pictures():
    w = W_PORTRAIT
    col = (w - 300) // 2
    # the symbol (24 characters) and the catalogue number (30) wrap rather than being cut
    det = [field("txtSymbol", "Symbol", 0, 0, col - 1900, 230, canGrow=True, font={"bold": True}),
           field("txtNumkat", "numkat", 0, 240, col - 1900, 230, canGrow=True, font={"size": 8}),
           field("txtNazwa", "swpro.Nazwa", 0, 480, col - 1900, 460, canGrow=True),
           field("numCena", "cenabr", 0, 960, col - 1900, 230, format=PRICE,
                 font={"bold": True}),
           text("opiCena", "zł brutto", 0, 1200, col - 1900, 200, font={"size": 7}),
           obj("picRys", "picture", col - 1800, 0, 1800, 1400, field="Rysunek"),
           line("lineProdukt", 0, 1450, col, style="dot")]
    heads = [text("ptyRejestr", "", 0, 0, w // 2, 250, font={"bold": True}),
             text("rapFiltr", "", 0, 260, w, 230, canGrow=True, font={"size": 8, "italic": True})]
    sections = [title_section(w), page_header(w, 3),
                section("Section7", "pageHeader", 520, heads),
                section("Section3", "details", 1500, det, columns=2, columnGap=300),
                section("Section4", "reportFooter", 0, []),
                section("Section6", "reportFooter", 0, []),
                page_footer(w)]
    write(design("rapSWPRO3", "Produkty - katalog z rysunkami", False, PRODUCTS, sections))


product_pictures()


def filter_header(w, number):
    """The filter description in a page header of its own, kept when Section2 is hidden."""
    return section("Section%d" % number, "pageHeader", 280, [
        text("rapFiltr", "", 0, 20, w, 230, canGrow=True, font={"size": 8, "italic": True})])


def product_tag():
    w = W_PORTRAIT
    col = (w - 300) // 2
    # a long name (255 characters) wraps and grows the tag: what lies below moves down and the
    # frame holds it all
    det = [box("boxWywieszka", 0, 0, col, 2600, thickness=20, extendToBottom=True),
           field("txtNazwa", "swpro.Nazwa", 150, 150, col - 300, 700, align="center",
                 canGrow=True, font={"size": 14, "bold": True}),
           field("txtSymbol", "Symbol", 150, 900, col - 300, 230, align="center", font={"size": 8}),
           field("numCena", "cenabr", 150, 1250, col - 300, 700, align="center", format=PRICE,
                 font={"size": 28, "bold": True}),
           field("opiJm", '="zł / " & indjed', 150, 2000, col - 300, 300, align="center",
                 font={"size": 10})]
    sections = [section("Section1", "reportHeader", 0, []), page_header(w, 3), filter_header(w, 6),
                section("Section3", "details", 2800, det, columns=2, columnGap=300),
                section("Section4", "reportFooter", 0, []), page_footer(w)]
    write(design("rapWIPRO1", "Wywieszka", False, PRODUCTS, sections))


product_tag()


def business_cards():
    w = W_PORTRAIT
    flds = fields("indkon int32, Aktywny yesno, swgko.Nazwa text20, SymIde text5, NumIde text13, "
                  "Symbol text20, swkon.Nazwa text255, Kod text10, Miejscowosc text40, "
                  "Ulica text40, NrDomu text15, swkon.Telefon text150, Faks text50, "
                  "swkon.Email text255, Www text255, Bank text60, Rachunek text60, Uwagi memo, "
                  "Stanowisko text50, Imie text20, Nazwisko text30, swpko.Telefon text50, "
                  "swpko.Email text50")
    cw = 5100
    sections = [section("Section1", "reportHeader", 0, []), page_header(w, 3), filter_header(w, 11),
                # a card's sections stay on one page (keepWithNext up to the bank section)
                section("Section6", "details", 60, [line("lineKartaGora", 0, 30, cw)],
                        keepWithNext=True),
                section("Section3", "details", 760, [
                    field("txtNazwa", "swkon.Nazwa", 100, 20, cw - 200, 260, canGrow=True,
                          font={"bold": True, "size": 11}),
                    field("txtAdres", '=Ulica & " " & NrDomu', 100, 300, cw - 200, 220),
                    field("txtMiasto", '=Kod & " " & Miejscowosc', 100, 520, cw - 200, 220)],
                        keepWithNext=True),
                section("Section7", "details", 480, [
                    field("txtOsoba", '=Trim(Nz(Imie, "") & " " & Nz(Nazwisko, ""))', 100, 20,
                          cw - 200, 230, font={"bold": True}),
                    field("txtStanowisko", "Stanowisko", 100, 250, cw - 200, 220,
                          font={"italic": True})], suppressIfBlank=True, keepWithNext=True),
                # telephone and fax on one line, so a card without a fax shows no gap
                section("Section8", "details", 480, [
                    field("txtTelefon",
                          '=IIf(Len(Nz(swkon.Telefon, "")) > 0, "tel. " & swkon.Telefon, "")'
                          ' & IIf(Len(Nz(swkon.Telefon, "")) > 0 And Len(Nz(Faks, "")) > 0,'
                          ' ", ", "") & IIf(Len(Nz(Faks, "")) > 0, "faks " & Faks, "")',
                          100, 20, cw - 200, 220, canGrow=True),
                    # an e-mail or a web address of 255 characters wraps on the card
                    field("txtEmail", "swkon.Email", 100, 240, cw - 200, 220, canGrow=True)],
                        keepWithNext=True),
                section("Section9", "details", 250, [
                    field("txtWww", "Www", 100, 20, cw - 200, 220, canGrow=True)],
                        suppressIfBlank=True, keepWithNext=True),
                section("Section10", "details", 500, [
                    field("txtBank", "Bank", 100, 20, cw - 200, 220),
                    field("txtRachunek", "Rachunek", 100, 240, cw - 200, 220)]),
                section("Section4", "reportFooter", 0, []),
                page_footer(w)]
    write(design("rapWIKON1", "Wizytówki", False, flds, sections))


business_cards()


# The sender's lines on an envelope end 3 270 twips short of its right edge, where the stamp goes.
SENDER_WIDTH = 7400


def envelope():
    flds = fields("indkon int32, Aktywny yesno, swgko.Nazwa text20, SymIde text5, NumIde text13, "
                  "Symbol text20, swkon.Nazwa text255, Kod text10, Miejscowosc text40, "
                  "Ulica text40, NrDomu text15, swkon.Telefon text150, Faks text50, "
                  "swkon.Email text255, Www text255, Bank text60, Rachunek text60, "
                  "Stanowisko text50, Imie text20, Nazwisko text30, swpko.Telefon text50, "
                  "swpko.Email text50")
    det = [box("Box1", 0, 0, 12470, 6235, style="dash"),
           obj("picLogo", "picture", 300, 300, 1400, 800),
           # the sender: a long header line wraps within the room left of the stamp, and the
           # address moves down only by what the sender's lines grow
           text("nagRap1", "", 1800, 300, SENDER_WIDTH, 250, canGrow=True, font={"bold": True}),
           text("nagRap2", "", 1800, 550, SENDER_WIDTH, 250, canGrow=True),
           text("nagRap3", "", 1800, 800, SENDER_WIDTH, 250, canGrow=True),
           field("adrAdres", '=swkon.Nazwa & "\n" & Ulica & " " & NrDomu & "\n" & Kod & " " & Miejscowosc',
                 4150, 3100, 5700, 300, canGrow=True, font={"size": 12})]
    sections = [section("Section1", "reportHeader", 0, []),
                section("Section2", "pageHeader", 0, []),
                # as low as the address goes (an envelope "#10" fed at the end: 8 879 + 300),
                # so that the sender's and the address's growth stays on the envelope's page
                section("Section3", "details", 9300, det, newPageAfter=True),
                section("Section4", "reportFooter", 0, []),
                # the style's objects: an envelope prints no footer, filter or frame
                section("Section5", "pageFooter", 0, [
                    text("rapPakiet", "", 0, 0, 100, 0, suppress=True),
                    text("rapIdent", "", 0, 0, 100, 0, suppress=True),
                    text("rapFiltr", "", 0, 0, 100, 0, suppress=True),
                    box("boxNaglowek", 0, 0, 100, 0, suppress=True)])]
    d = design("rapKOKON1", "Adres na kopercie", True, flds, sections)
    d["page"]["margins"] = {"left": 0, "right": 0, "top": 0, "bottom": 0}
    write(d)


envelope()

BY_DOC = fields("Indrsp int32, Inddok text5, Numer text20, Datawyst datetime, Datasprz datetime, "
                "Indkon int32, Symbol text20, Nazkon text255, WartNetto currency, WartVAT currency, "
                "WartBrutto currency, Zaplacono currency, DoZaplaty currency, TerDni int16, "
                "TerPlat text50, Nazwa text30, Datazaplaty datetime, Podstawa text50, "
                "Wydane text50, Uwagi text255, Miesiac byte, Rok int16, Indoso text2, Wskzam byte, "
                "Indrch int32")


def group_pair(w, header_no, footer_no, group, label, sums):
    """A group header naming the group and a footer with its sums. The name (a contractor's or a
    product's, 255 characters) wraps and the header grows with it."""
    head = section("Section%d" % header_no, "groupHeader", 300, [
        field("txtGrupa" + group, label, 0, 40, w, 240, canGrow=True, font={"bold": True})],
        group=group)
    first = min(left for _, _, left, _ in sums)
    objs = [line("lineGrupa" + group, first, 0, w - first),
            text("opiGrupa" + group, "Razem", max(0, first - 1500), 30, 1400, 230, align="right",
                 font={"italic": True})]
    for name, src, left, width in sums:
        objs.append(obj("sumGrupa" + name, "summary", left + 40, 30, width - 80, 230, field=src,
                        align="right", format=MONEY, reset=group, font={"bold": True}))
    return [head, section("Section%d" % footer_no, "groupFooter", 320, objs, group=group)]


def positions(w, cols):
    fixed = sum(c.width for c in cols if c.width)
    free = [c for c in cols if not c.width]
    out, x = {}, 0
    for c in cols:
        width = c.width or (w - fixed) // len(free)
        out[c.source] = (x, width)
        x += width
    return out


def statement(name, title, landscape, flds, cols, tabled, group, key, label, hdr, ftr, order):
    """A statement grouped by `key`. Its record source comes in document order, so the engine
    brings each group's rows together, ordered by `order` (one value per group)."""
    w = W_LANDSCAPE if landscape else W_PORTRAIT
    pos = positions(w, cols)
    sums = [(ident(c.source), c.source, *pos[c.source]) for c in cols if c.total]
    table(name, title, landscape, flds, cols, tabled,
          groups=[{"name": group, "field": key, "orderBy": order, "repeatHeader": True}],
          group_sections=group_pair(w, hdr, ftr, group, label, sums))


CONTRACTOR_LABEL = '=Symbol & "  " & Nazkon'
statement("rapSPKON1", "Sprzedaż wg kontrahentów", False, BY_DOC, [
    Col("Dokument", DOKUMENT, 2400, name="Dokument"),
    Col("Data wyst.", "Datawyst", 1200, "dat", "shortDate"),
    Col("Wartość netto", "WartNetto", 0, "num", MONEY, True),
    Col("VAT", "WartVAT", 0, "num", MONEY, True),
    Col("Wartość brutto", "WartBrutto", 0, "num", MONEY, True)], span(1, 7), "Kontrahent",
    "Indkon", CONTRACTOR_LABEL, 6, 7, "Symbol")
statement("rapSPKON2", "Sprzedaż wg kontrahentów - rozrachunki", True, BY_DOC, [
    Col("Dokument", DOKUMENT, 2400, name="Dokument"),
    Col("Data wyst.", "Datawyst", 1200, "dat", "shortDate"),
    Col("Kontrahent", "Nazkon", 0),
    Col("Wartość brutto", "WartBrutto", 1700, "num", MONEY, True),
    Col("Zapłacono", "Zaplacono", 1700, "num", MONEY, True),
    Col("Do zapłaty", "DoZaplaty", 1700, "num", MONEY, True)], span(1, 5) + [8, 9], "Kontrahent",
    "Indkon", CONTRACTOR_LABEL, 8, 9, "Symbol")
statement("rapSPKON3", "Sprzedaż wg kontrahentów - towary i usługi", True,
          fields("Indrsp int32, Inddok text5, Numer text20, Datawyst datetime, Datasprz datetime, "
                 "Indkon int32, Symbol text20, Nazkon text255, fapoz.Nazwa text255, "
                 "WartNetto currency, WartVAT currency, WartBrutto currency, TerDni int16, "
                 "TerPlat text50, swfpl.Nazwa text30, Datazaplaty datetime, Podstawa text50, "
                 "Wydane text50, Uwagi text255, Miesiac byte, Rok int16, Indoso text2, "
                 "Wskzam byte, Indrch int32"), [
    Col("Dokument", DOKUMENT, 2400, name="Dokument"),
    Col("Nazwa towaru/usługi", "fapoz.Nazwa", 0),
    Col("Wartość netto", "WartNetto", 1700, "num", MONEY, True),
    Col("VAT", "WartVAT", 1600, "num", MONEY, True),
    Col("Wartość brutto", "WartBrutto", 1700, "num", MONEY, True)], span(1, 7), "Kontrahent",
    "Indkon", CONTRACTOR_LABEL, 6, 7, "Symbol")

BY_LINE = ("inddok text5, datawyst datetime, numer text20, Pozycja int16, swkon.Symbol text20, "
           "swkon.Nazwa text255, Wskkor yesno, Indpro int32, fapoz.Symbol text24, "
           "fapoz.Nazwa text255, Ilosc double, Indjed text10, Cenanet currency, Indvat text5, "
           "cenabr currency, WartBrutto %s, WartVAT currency, WartNetto %s, Indksp text10, "
           "Symksp text20, indwks text3")
statement("rapSPPRO1", "Sprzedaż wg produktów", False, fields(BY_LINE % ("currency", "currency")), [
    Col("Dokument", LINE_DOC, 2200, name="Dokument"),
    Col("Kontrahent", "swkon.Nazwa", 0),
    Col("Wartość netto", "WartNetto", 1400, "num", MONEY, True),
    Col("VAT", "WartVAT", 1200, "num", MONEY, True),
    Col("Wartość brutto", "WartBrutto", 1400, "num", MONEY, True)], span(1, 7), "Produkt",
    "Indpro", '=fapoz.Symbol & "  " & fapoz.Nazwa', 6, 7, "Indpro")
statement("rapSPWYR1", "Sprzedaż wg wyróżników księgowych", False,
          fields("Rok int16, Miesiac byte, Lp double, " + BY_LINE % ("double", "double")
                 + ", swwks.Nazwa text30"), [
    Col("Dokument", LINE_DOC, 2200, name="Dokument"),
    Col("Kontrahent", "swkon.Nazwa", 0),
    Col("Ilość", "Ilosc", 1100, "num"),
    Col("J.m.", "Indjed", 600),
    Col("Wartość netto", "WartNetto", 1500, "num", MONEY, True)], span(1, 7), "Wyroznik",
    "indwks", '=indwks & "  " & swwks.Nazwa', 6, 7, "indwks")

MONTHS = fields("Rok int16, Miesiac byte, Nazwa text20, SumaNetto currency, SumaVAT currency, "
                "SumaBrutto currency")
MONTH_COLS = [Col("Rok", "Rok", 900, "num", "0"), Col("Miesiąc", "Nazwa", 0)]
table("rapSPNAR1", "Sprzedaż narastająco wg miesięcy", False, MONTHS, MONTH_COLS + [
    Col("Wartość netto", "SumaNetto", 2000, "num", MONEY, True),
    Col("VAT", "SumaVAT", 1800, "num", MONEY, True),
    Col("Wartość brutto", "SumaBrutto", 2000, "num", MONEY, True)], span(1, 5))


def running_total():
    w = W_LANDSCAPE
    cols = MONTH_COLS + [Col("Netto", "SumaNetto", 2400, "num", MONEY, True),
                         Col("VAT", "SumaVAT", 2200, "num", MONEY, True),
                         Col("Brutto", "SumaBrutto", 2400, "num", MONEY, True),
                         Col("Narastająco", "=SumaBrutto", 2600, "num", name="Narastajaco")]
    table("rapSPNAR2", "Sprzedaż narastająco wg miesięcy", True, MONTHS, cols, span(1, 5))
    # the running total: a sum in the details section is the sum up to this month
    path = os.path.join(OUT, "rapSPNAR2.json")
    with open(path, encoding="utf-8") as f:
        d = json.load(f)
    for s in d["sections"]:
        for o in s["objects"]:
            if o.get("name") == "numNarastajaco":
                o["type"] = "summary"
                o["function"] = "sum"
                o["field"] = "SumaBrutto"
                o["format"] = MONEY
                del o["formula"]
                o["font"] = {"bold": True}
    write(d)


running_total()


def accounting_note():
    w = W_PORTRAIT
    cols = [Col("Rejestr", "Rejestr", 1200), Col("Nazwa", "Nazwa", 0),
            Col("Wartość netto", "SumaNetto", 1900, "num", MONEY, True),
            Col("VAT", "SumaVAT", 1700, "num", MONEY, True),
            Col("Wartość brutto", "SumaBrutto", 1900, "num", MONEY, True)]
    pos = positions(w, cols)
    sums = [(ident(c.source), c.source, *pos[c.source]) for c in cols if c.total]
    xs = [pos["SumaNetto"], pos["SumaVAT"], pos["SumaBrutto"]]
    summary = [text("opiZestawienie", "Zestawienie miesiąca", 0, 100, 5000, 250,
                    font={"bold": True}),
               line("lineZestawienie", 0, 370, w)]
    for row, (label, names) in enumerate((("Towary", ("numNettow", "numVATtow", "numBrutow")),
                                           ("Usługi", ("numNetusl", "numVATusl", "numBruusl")),
                                           ("Razem", ("sumNetto0", "sumVAT0", "sumBrutto0")))):
        y = 420 + row * 260
        summary.append(text("opiNota" + label.replace("ł", "l"), label, 0, y, 3000, 230,
                            font={"bold": label == "Razem"}))
        for (x, width), n in zip(xs, names):
            summary.append(text(n, "", x + 40, y, width - 80, 230, align="right",
                                font={"bold": label == "Razem"}))
    summary.append(text("uwaUwagi", "", 0, 1250, w, 230, canGrow=True, font={"italic": True}))
    table("rapSPNOT1", "Nota księgowa - zestawienie sprzedaży", False,
          fields("Rodzaj text255, Rejestr text255, Nazwa text30, SumaNetto currency, "
                 "SumaVAT currency, SumaBrutto currency"), cols, span(1, 8),
          groups=[{"name": "Rodzaj", "field": "Rodzaj", "repeatHeader": True}],
          group_sections=group_pair(w, 6, 7, "Rodzaj", "Rodzaj", sums),
          extra=[section("Section8", "reportFooter", 1550, summary, keepTogether=True)],
          grand_total=False)  # the three parts show one month's sales three ways


accounting_note()

table("rapGRPRO1", "Zestawienie sprzedaży wg produktów", False,
      fields("Liczba int32, Symbol text24, Nazwa text255, Ilosc double, Indjed text10, "
             "Cenanet currency, Indvat text5, Cenabr currency, WartNetto currency, "
             "WartVAT currency, WartBrutto currency"), [
          Col("Nazwa produktu", '=Symbol & "  " & Nazwa', 0, name="Produkt"),
          Col("Liczba sprzedaży", "Liczba", 1400, "num", "#,##0"),
          Col("Ilość", "Ilosc", 1200, "num"), Col("J.m.", "Indjed", 600),
          Col("Wartość netto", "WartNetto", 1700, "num", MONEY, True)], span(1, 5) + [7])
table("rapGRKON1", "Zestawienie sprzedaży wg kontrahentów", False,
      fields("Liczba int32, Symbol text20, Nazwa text255, WartNetto currency, WartVAT currency, "
             "WartBrutto currency"), [
          Col("Nazwa kontrahenta", '=Symbol & "  " & Nazwa', 0, name="Kontrahent"),
          Col("Liczba sprzedaży", "Liczba", 1500, "num", "#,##0"),
          Col("Wartość netto", "WartNetto", 1900, "num", MONEY, True)], span(1, 5) + [7])
