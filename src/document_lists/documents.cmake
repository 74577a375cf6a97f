# The sales document list, the sales-document picker and the cash link.
