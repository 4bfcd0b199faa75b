// Compiled by `tsc --noEmit` only: a host's use of the package, which the
// declarations must accept, and misuses they must refuse.
import { config, Flags, MemoryStore, Style, WhatsNewError, WhatsNewList } from 'zelmwhatsnew';
import type { Display, HostStore, Run } from 'zelmwhatsnew';

config.setClient({ version: '25.2', build: '45', platform: 'Windows' });
config.registerBetaFeature({ key: 'A', issueKey: 'ZELM-1', name: 'A', enabled: true });
config.setTranslations(new Map([['zelmwhatsnew/Feature/Item/ViewMore/ViewMore', 'Mehr']]));

const saved: HostStore = new Map<string, string>();
const memory = new MemoryStore({ 'WhatsNew.AllSeenItems': '' });
const stores: Array<HostStore | MemoryStore> = [saved, memory, { get: () => undefined, set() {} }];

async function host(): Promise<string> {
  const list: WhatsNewList = await WhatsNewList.loadFileAsync('WhatsNew.csv', { store: stores[0] });
  try {
    const shown: Display = list.display(Flags.NEW_CHANGES_ONLY | Flags.PLATFORM_FILTER, '--');
    const names = shown.runs
      .filter((run: Run) => run.style === Style.ITEM_NAME)
      .map((run) => shown.text.slice(run.start, run.start + run.length));
    for (const item of shown.items) list.markRated(item.key);
    return names.join(', ') + Object.fromEntries(memory)['WhatsNew.AllSeenItems'];
  } catch (error) {
    if (error instanceof WhatsNewError && error.code === 'STORE') return String(error.cause);
    throw error;
  } finally {
    list.close();
  }
}
void host;

// @ts-expect-error: a store needs set as well
WhatsNewList.load('', { store: { get: () => '' } });
// @ts-expect-error: runs are read-only copies
WhatsNewList.load('').display().runs[0].start = 1;
// @ts-expect-error: a style is one of Style's values
const style: Style = 8;
void style;
