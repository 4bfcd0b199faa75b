// The Node package's host cycle on the list that bench/HostBench.cpp runs
// through C++: load the generated What's New file from its bytes with a
// fresh memory store, ask both questions, render the normal panel, have the
// text (a string), the runs in UTF-16 units and the shown items, all copied
// once from the library, and close the list; for an external user and for
// the internal view (the right, and features that are off shown too).
//
//   node capi_node_bench.mjs FOLDER REPEATS
//
// FOLDER holds WhatsNew.csv, external.json and internal.json, as
// `zelmwhatsnew_host_bench --write-inputs FOLDER ROWS FEATURES` writes them;
// the script runs where the package resolves as 'zelmwhatsnew'. Prints one
// JSON line per viewer: the best CPU time of REPEATS cycles in ms (the
// process's, as the C++ row counts it) and the best wall time, with the
// sizes of one display; and the best CPU time of making every Run object of
// one display (the package makes them when `runs` is first asked for, from
// the columns the cycle copies), which a host that walks all runs adds.

import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { config, Flags, MemoryStore, WhatsNewList } from 'zelmwhatsnew';

const FLAGS = Flags.NEW_CHANGES_ONLY | Flags.PLATFORM_FILTER | Flags.RELEVANCE_FILTER;
const SEPARATOR = '\u2014\u2014\u2014';

function configure(profile, internal) {
  config.reset();
  config.setClient({ version: profile.client.version, build: profile.client.build,
    platform: profile.client.platform });
  for (const [key, feature] of Object.entries(profile.betaFeatures)) {
    config.registerBetaFeature({ key, issueKey: feature.jiraId, name: feature.name,
      description: feature.description, visibility: feature.visibility, stage: feature.stage,
      enabled: feature.enabled, available: feature.available });
  }
  config.setInternalFeaturesAllowed(internal);
  if (internal) config.setEntry(config.SHOW_ALL_OFF_FEATURES, config.SWITCH_ON);
}

function cycle(text) {
  const store = new MemoryStore();
  const panel = WhatsNewList.load(text, { store });
  panel.isAnythingNew(FLAGS);
  panel.isAnythingNeedingRating();
  const shown = panel.display(FLAGS, SEPARATOR);
  panel.close();
  store.close();
  if (shown.text.length === 0 || shown.runCount === 0 || shown.items.length === 0) {
    throw new Error('the benchmark display shows nothing');
  }
  return shown;
}

function main(folder, repeats) {
  const text = readFileSync(join(folder, 'WhatsNew.csv'));
  for (const viewer of ['external', 'internal']) {
    configure(JSON.parse(readFileSync(join(folder, `${viewer}.json`), 'utf8')), viewer === 'internal');
    let cpu = Infinity;
    let wall = Infinity;
    let shown = null;
    cycle(text); // the first run compiles the package's code
    for (let i = 0; i < repeats; ++i) {
      const before = process.cpuUsage();
      const start = process.hrtime.bigint();
      shown = cycle(text);
      const elapsed = Number(process.hrtime.bigint() - start) / 1e6;
      const used = process.cpuUsage(before);
      cpu = Math.min(cpu, (used.user + used.system) / 1000);
      wall = Math.min(wall, elapsed);
    }
    let walk = Infinity;
    for (let i = 0; i < repeats; ++i) {
      const again = cycle(text);
      const before = process.cpuUsage();
      if (again.runs.length !== again.runCount) throw new Error('runs lost');
      const used = process.cpuUsage(before);
      walk = Math.min(walk, (used.user + used.system) / 1000);
    }
    console.log(JSON.stringify({ viewer, cycle_cpu_ms: cpu, cycle_wall_ms: wall, make_runs_cpu_ms: walk,
      runs: shown.runCount, text_units: shown.text.length, items: shown.items.length }));
  }
}

main(process.argv[2], Number(process.argv[3]));
