// Types of the zelmwhatsnew package: the What's New panel of desktop
// applications over the C interface of the zelmwhatsnew shared library.

/** The statuses of the C interface. */
export declare const Status: Readonly<{
  OK: 0;
  INVALID_ARGUMENT: 1;
  NO_MEMORY: 2;
  NOT_FOUND: 3;
  STORE: 4;
  IO: 5;
  INTERNAL: 6;
}>;
export type Status = (typeof Status)[keyof typeof Status];
export type StatusCode = Exclude<keyof typeof Status, 'OK'>;

/**
 * A call of the library failed: status and its name as code, the library's
 * sentence as message. A STORE failure that the store's own get or set
 * raised has that exception as cause.
 */
export declare class WhatsNewError extends Error {
  readonly name: 'WhatsNewError';
  readonly status: Exclude<Status, 0>;
  readonly code: StatusCode;
  readonly cause?: unknown;
  /** IO: the file that could not be read, as it was given. */
  readonly path?: string | Uint8Array;
  /** IO: the system's error number as Node gives it (negative), where there is one. */
  readonly errno?: number;
}

/** Display flags, or-ed together. */
export declare const Flags: Readonly<{
  NONE: 0;
  NEW_CHANGES_ONLY: 0x01;
  PLATFORM_FILTER: 0x02;
  RELEVANCE_FILTER: 0x04;
  SALIENCE_FILTER: 0x08;
  RATING_MODE: 0x10;
}>;

/** What a run of the display text covers. */
export declare const Style: Readonly<{
  ITEM_NAME: 0;
  ITEM_DESCRIPTION: 1;
  CHANGE_TEXT: 2;
  MESSAGE: 3;
  ASIDE: 4;
  COMMIT_LINK: 5;
  LINK: 6;
  ISSUE_LINK: 7;
  STATUS_LABEL: 9;
  REVIEW_NOTE: 10;
  STATUS_LABEL_SECONDARY: 11;
  SEPARATOR: 13;
}>;
export type Style = (typeof Style)[keyof typeof Style];

/**
 * What part of the panel a run belongs to, whatever its style. A later
 * library may give values not named here: read them as UNKNOWN.
 */
export declare const Role: Readonly<{
  UNKNOWN: 0;
  HEADING: 1;
  NOTHING_NEW: 2;
  ITEM_NAME: 3;
  STATUS_LABEL: 4;
  DESCRIPTION: 5;
  CHANGE_LINE: 6;
  LINK: 7;
  ANNOTATION: 8;
  SEPARATOR: 9;
}>;

/** Flags of a run, or-ed together. */
export declare const RunFlags: Readonly<{
  /** The target is an absolute URI with a host, without blanks or bad percent escapes. */
  TARGET_IS_URL: 0x01;
}>;

/**
 * A styled run: text.slice(start, start + length) of its display's text,
 * in UTF-16 units. target is the address of a link style, else ""; itemKey
 * the key of the shown item whose span holds the run, else "".
 */
export declare class Run {
  private constructor();
  readonly style: Style;
  readonly start: number;
  readonly length: number;
  readonly target: string;
  readonly itemKey: string;
  /** A Role value (or one a later library adds). */
  readonly role: number;
  /** RunFlags, or-ed together. */
  readonly flags: number;
}

/** An item a display showed, and where it stands in the text (UTF-16 units). */
export declare class ShownItem {
  private constructor();
  /** The key for markRated. */
  readonly key: string;
  /** The registry key of its feature; "" for a section. */
  readonly betaKey: string;
  readonly name: string;
  /** "" when the rating panel hides it. */
  readonly description: string;
  /** In the rating panel, the question the file asks ("" for the panel's own); else "". */
  readonly ratingQuestion: string;
  readonly start: number;
  readonly length: number;
}

/**
 * What a display showed, as copies: nothing of the library. The runs are
 * copied in bulk and made into Run objects when first asked for.
 */
export declare class Display {
  private constructor();
  readonly text: string;
  /** Sorted by start. */
  readonly runs: readonly Run[];
  /** The number of runs, without making them. */
  readonly runCount: number;
  readonly items: readonly ShownItem[];
  /** Plain data (text, runs, items), as JSON.stringify or an IPC message takes it. */
  toJSON(): { text: string; runs: readonly Run[]; items: readonly ShownItem[] };
}

/** Texts the library takes: a string, or its UTF-8 bytes. */
export type Text = string | Uint8Array;

/** A store of the host's: a Map, or any object with get and set. */
export interface HostStore {
  /** The stored value, or undefined or null for none. */
  get(key: string): string | Uint8Array | undefined | null;
  set(key: string, value: string): unknown;
}

/** The library's store in memory, in key order. */
export declare class MemoryStore implements Iterable<[string, string]> {
  constructor(
    entries?: Iterable<readonly [string, string]> | Map<string, string> | Record<string, string>,
  );
  readonly size: number;
  get(key: Text): string | undefined;
  has(key: Text): boolean;
  set(key: Text, value: Text): this;
  delete(key: string): boolean;
  clear(): void;
  entries(): IterableIterator<[string, string]>;
  keys(): IterableIterator<string>;
  values(): IterableIterator<string>;
  [Symbol.iterator](): IterableIterator<[string, string]>;
  /** Frees the store; a list loaded with it must be closed first. */
  close(): void;
}

export interface LoadOptions {
  /** Undefined for the core library's debug database. */
  store?: MemoryStore | HostStore;
  /** Keep what displays and ratings write on the list until commit(). */
  holdWrites?: boolean;
}

/** What a load made of its What's New text (rows as the loader reads them). */
export interface LoadReport {
  /** The first row that qualifies is a header row. */
  readonly headerRow: boolean;
  /** The text begins with a UTF-16 byte-order mark: a file saved as UTF-16. */
  readonly utf16ByteOrderMark: boolean;
  readonly bytesRead: number;
  readonly rowsRead: number;
  readonly changesSinceRows: number;
  /** Change rows that became change lines of an item. */
  readonly changeRowsKept: number;
  readonly skippedBlank: number;
  readonly skippedFieldCount: number;
  readonly skippedEmptyGroupingId: number;
  readonly skippedReadAsHeader: number;
  readonly skippedNoItem: number;
  readonly invalidUtf8Bytes: number;
  readonly controlCharacterBytes: number;
  /** The sum of the skipped counts. */
  readonly rowsSkipped: number;
  /** No change line came of the file: its panel would show the registry's features alone. */
  readonly heldNoChangeRow: boolean;
}

/** A loaded What's New list; close() it when done. */
export declare class WhatsNewList {
  private constructor();
  static load(text: Text, options?: LoadOptions): WhatsNewList;
  /** Status IO (with path and errno) when the file cannot be read. */
  static loadFile(path: Text, options?: LoadOptions): WhatsNewList;
  /** loadFile on a worker thread. */
  static loadFileAsync(path: Text, options?: LoadOptions): Promise<WhatsNewList>;
  readonly closed: boolean;
  close(): void;
  refresh(): void;
  /** Flags default to NEW_CHANGES_ONLY | PLATFORM_FILTER. */
  isAnythingNew(flags?: number): boolean;
  isAnythingNeedingRating(): boolean;
  markRated(key: Text): void;
  display(flags?: number, separator?: Text): Display;
  /** Hands the held writes to the store, once the panel is on screen. */
  commit(): void;
  /** Drops the held writes: what the dropped displays showed counts as never shown. */
  discard(): void;
  readonly hasHeldWrites: boolean;
  readonly loadReport: LoadReport;
}

export declare namespace config {
  const ISSUE_LINK_BASE: 'zelmwhatsnew.issueLinkBase';
  const COMMIT_LINK_BASE: 'zelmwhatsnew.commitLinkBase';
  const PRIVACY_PAGE_ADDRESS: 'zelmwhatsnew.privacyPageAddress';
  const ISSUE_KEY_PREFIX: 'zelmwhatsnew.issueKeyPrefix';
  const SHOW_ALL_OFF_FEATURES: 'zelmappsupport.betafeature.SimulateShowingAllOffFeaturesInWhatsNew';
  const SHOW_ALL_UNLOCK_CODES: 'zelmappsupport.betafeature.SimulateShowingAllUnlockCodesInWhatsNew';
  const SWITCH_ON: 'true';
  const Visibility: Readonly<{ DEFAULT: 0; HIDDEN_BY_DEFAULT: 1 }>;
  const Stage: Readonly<{ PUBLIC_BETA: 0; INTERNAL: 1; IN_DEVELOPMENT: 2; RELEASED: 3 }>;

  interface Client {
    version?: Text;
    build?: Text;
    platform?: Text;
  }
  interface BetaFeature {
    key: Text;
    issueKey: Text;
    name: Text;
    description?: Text;
    visibility?: number;
    stage?: number;
    enabled?: boolean;
    available?: boolean;
  }

  function setClient(client: Client): void;
  function setInternalFeaturesAllowed(allowed: boolean): void;
  function setUsageLogging(logging: boolean): void;
  function setTerminating(terminating: boolean): void;
  function registerBetaFeature(feature: BetaFeature): void;
  function setFeatureEnabled(key: Text, enabled: boolean): void;
  function setFeatureAvailable(key: Text, available: boolean): void;
  function clearBetaFeatures(): void;
  function setEntry(key: Text, value: Text): void;
  function getEntry(key: Text): string;
  function setTranslations(translations: Map<string, Text> | Record<string, Text>): void;
  function reset(): void;
}

export declare const Font: Readonly<{
  TITLE: 0;
  HEADER: 1;
  BUTTONS: 2;
  NORMAL: 3;
  NORMAL_SMALL: 4;
  HOT_SPOT: 5;
  HOT_SPOT_COPY: 6;
}>;
export declare function fontSize(font: number): number;
export declare const TAB_WIDTH: number;
export declare const RIGHT_MARGIN: number;

export declare const VERSION: string;
/** The path (or system name) the shared library was loaded from. */
export declare const libraryPath: string;
export declare function libraryVersion(): string;
export declare function validateFile(path: Text): string;
