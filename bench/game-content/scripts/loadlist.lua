-- Everything the benchmark loads is loaded by its script.
loadList = {}
