# The export writers (CSV, TSV, DIF, text, HTML, RTF, XLS) over the laid-out page model.
