// The host's configuration: process-wide, shared by every list.
//
// What the host tells the platform libraries that the zelmwhatsnew library
// was built with: the running client, the user's rights, the beta feature
// registry, the link settings and switches, and the translations. A change
// reaches the next load, question or display; a list takes the client
// version and build number once, when it is loaded.

import { koffi, native, Translation } from './native.js';
import { check } from './errors.js';
import { bytes, textOut } from './text.js';
import { loadsInProgress } from './loading.js';

// Debug database entries that the library reads at every display.
export const ISSUE_LINK_BASE = 'zelmwhatsnew.issueLinkBase';
export const COMMIT_LINK_BASE = 'zelmwhatsnew.commitLinkBase';
export const PRIVACY_PAGE_ADDRESS = 'zelmwhatsnew.privacyPageAddress';
export const ISSUE_KEY_PREFIX = 'zelmwhatsnew.issueKeyPrefix';
// Switches for users with the internal-features right, on when set to SWITCH_ON.
export const SHOW_ALL_OFF_FEATURES = 'zelmappsupport.betafeature.SimulateShowingAllOffFeaturesInWhatsNew';
export const SHOW_ALL_UNLOCK_CODES = 'zelmappsupport.betafeature.SimulateShowingAllUnlockCodesInWhatsNew';
export const SWITCH_ON = 'true';

export const Visibility = Object.freeze({ DEFAULT: 0, HIDDEN_BY_DEFAULT: 1 });
export const Stage = Object.freeze({ PUBLIC_BETA: 0, INTERNAL: 1, IN_DEVELOPMENT: 2, RELEASED: 3 });

function withText(fn, value, name) {
  const data = bytes(value, name);
  check(fn(data, data.length));
}

// The registry is walked by every load on whatever thread runs it: a change
// while a load runs on a worker thread would race with it.
function registryIsIdle(what) {
  if (loadsInProgress() > 0) {
    throw new Error(`${what} while a loadFileAsync is in progress: await it first`);
  }
}

/**
 * The running client's version ("25.2"), build number ("45") and platform
 * name ("Windows"; one that begins with "win" or "mac" in any case is Windows
 * or Mac); what is not given stays as it is.
 */
export function setClient({ version, build, platform } = {}) {
  if (version !== undefined) withText(native.zwn_config_set_client_version, version, 'version');
  if (build !== undefined) withText(native.zwn_config_set_client_build_number, build, 'build');
  if (platform !== undefined) withText(native.zwn_config_set_client_platform, platform, 'platform');
}

/** The user's internal-features right (default off). */
export function setInternalFeaturesAllowed(allowed) {
  check(native.zwn_config_set_internal_features_allowed(allowed ? 1 : 0));
}

/** Usage logging (default on); without it and without the right no rating is asked. */
export function setUsageLogging(logging) {
  check(native.zwn_config_set_usage_logging(logging ? 1 : 0));
}

/** Whether the application is shutting down, which hides every item. */
export function setTerminating(terminating) {
  check(native.zwn_config_set_terminating(terminating ? 1 : 0));
}

/**
 * Adds a feature to the registry, or replaces the one under key. issueKey
 * becomes the item's key, which the file's grouping IDs name; enabled:
 * switched on for this user; available: the user may switch it on.
 */
export function registerBetaFeature({
  key,
  issueKey,
  name,
  description = '',
  visibility = Visibility.DEFAULT,
  stage = Stage.PUBLIC_BETA,
  enabled = false,
  available = false,
}) {
  registryIsIdle('registerBetaFeature');
  const texts = [
    bytes(key, 'key'),
    bytes(issueKey, 'issueKey'),
    bytes(name, 'name'),
    bytes(description, 'description'),
  ];
  check(
    native.zwn_config_register_beta_feature(
      ...texts.flatMap((text) => [text, text.length]),
      visibility,
      stage,
      enabled ? 1 : 0,
      available ? 1 : 0,
    ),
  );
}

/** Switches a registered feature on or off; NOT_FOUND for another key. */
export function setFeatureEnabled(key, enabled) {
  const data = bytes(key, 'key');
  check(native.zwn_config_set_feature_enabled(data, data.length, enabled ? 1 : 0));
}

/** Whether the user may switch a registered feature on. */
export function setFeatureAvailable(key, available) {
  const data = bytes(key, 'key');
  check(native.zwn_config_set_feature_available(data, data.length, available ? 1 : 0));
}

export function clearBetaFeatures() {
  registryIsIdle('clearBetaFeatures');
  check(native.zwn_config_clear_beta_features());
}

/** Sets an entry of the core library's debug database, such as ISSUE_LINK_BASE. */
export function setEntry(key, value) {
  const keyData = bytes(key, 'key');
  const valueData = bytes(value, 'value');
  check(native.zwn_config_set_entry(keyData, keyData.length, valueData, valueData.length));
}

/** An entry of the debug database; "" when it has none. */
export function getEntry(key) {
  const data = bytes(key, 'key');
  return textOut((handle) => native.zwn_config_get_entry(data, data.length, handle));
}

/**
 * Replaces every translation by these, template key to text (a Map or an
 * object: "zelmwhatsnew/Feature/Item/ViewMore/ViewMore" -> "Mehr dazu"); none
 * brings the default texts back.
 */
export function setTranslations(translations) {
  const pairs = translations instanceof Map ? [...translations] : Object.entries(translations);
  const kept = pairs.map(([key, text]) => [bytes(key, 'key'), bytes(text, 'text')]);
  const array = kept.map(([key, text]) => ({
    key: koffi.address(key),
    key_length: key.length,
    text: koffi.address(text),
    text_length: text.length,
  }));
  check(native.zwn_config_set_translations(array.length ? array : null, array.length));
}

/**
 * Everything back to the defaults: client "1.0", build "0", platform
 * "Windows", no right, logging on, no features, an empty debug database and
 * no translations.
 */
export function reset() {
  registryIsIdle('reset');
  check(native.zwn_config_reset());
}
