# Targets for the third-party sources that the setup script unpacks under third_party/.
# Filled in by the third-party build rules.
