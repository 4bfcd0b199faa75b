# Windows behaviour, run under Wine.
