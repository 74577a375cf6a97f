# Tests of the sales document list, its picker and the cash link.
