// The example application as its host knows it, from its build information
// and its beta feature service: the running client and three features. The
// package's tests configure the same application.
//
// It is handed the package's config instead of importing the package, so
// that it can be imported from the examples folder, where the package is
// not installed.

/** The example application's client and beta features, through config. */
export function configureExampleApp(config) {
  config.setClient({ version: '25.2', build: '45', platform: 'Windows' });
  config.registerBetaFeature({
    key: 'AutoTagging', issueKey: 'ZELM-2101', name: 'Smart auto-tagging',
    description: 'Photos are tagged as you import them.', enabled: true, available: true,
  });
  config.registerBetaFeature({
    key: 'PanelLayouts', issueKey: 'ZELM-2550', name: 'Flexible panel layouts',
    description: 'Arrange the panels your way.', enabled: true, available: true,
  });
  config.registerBetaFeature({
    key: 'CloudSync', issueKey: 'ZELM-2210', name: 'Cloud library sync',
    description: 'One library on all your devices.', available: true,
  });
}
