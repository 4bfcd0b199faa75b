"""The example application as its host knows it, from its build information
and its beta feature service: the running client and three features. The
package's tests configure the same application."""

import zelmwhatsnew as zwn


def configure_example_app():
    """The example application's client and beta features."""
    zwn.config.set_client(version="25.2", build="45", platform="Windows")
    zwn.config.register_beta_feature("AutoTagging", "ZELM-2101", "Smart auto-tagging",
                                     "Photos are tagged as you import them.",
                                     enabled=True, available=True)
    zwn.config.register_beta_feature("PanelLayouts", "ZELM-2550", "Flexible panel layouts",
                                     "Arrange the panels your way.", enabled=True, available=True)
    zwn.config.register_beta_feature("CloudSync", "ZELM-2210", "Cloud library sync",
                                     "One library on all your devices.", available=True)
