// A host of zelmwhatsnew written for Node (an Electron main process works
// the same way), over the npm package in bindings/node.
//
// It configures the host, loads a What's New file off the main thread,
// shows the panel with item names in brackets and each link followed by its
// target in angle brackets, commits what the display recorded once the
// panel is out, and keeps the user's seen state in a JSON file, so that a
// second run shows nothing new. Given a third path, it also writes
// the panel as an HTML fragment built from the runs, as a renderer process
// would draw it.
//
//   node main.mjs WhatsNew.csv STATE.json [PANEL.html]

import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { config, Flags, Style, WhatsNewList } from 'zelmwhatsnew';
import { configureExampleApp } from './example-app.mjs';

// What a real host takes from its build information and its beta feature
// service (example-app.mjs), and the user's rights.
function configureHost() {
  configureExampleApp(config);
  config.setInternalFeaturesAllowed(false);
}

// The text with marks at the runs: offsets are string indices.
function withStyles({ text, runs }) {
  const marks = []; // [position, closing before opening, order, text]
  for (const run of runs) {
    if (!run.length) continue;
    const end = run.start + run.length;
    if (run.style === Style.ITEM_NAME) {
      marks.push([run.start, 1, marks.length, '['], [end, 0, marks.length + 1, ']']);
    } else if (run.target) {
      marks.push([end, 0, marks.length, ` <${run.target}>`]);
    }
  }
  marks.sort((a, b) => a[0] - b[0] || a[1] - b[1] || a[2] - b[2]);
  let out = '';
  let copied = 0;
  for (const [position, , , mark] of marks) {
    out += text.slice(copied, position) + mark;
    copied = position;
  }
  return out + text.slice(copied);
}

const CLASSES = {
  [Style.ITEM_NAME]: 'name', [Style.ITEM_DESCRIPTION]: 'description', [Style.CHANGE_TEXT]: 'change',
  [Style.MESSAGE]: 'message', [Style.ASIDE]: 'aside', [Style.COMMIT_LINK]: 'commit-link',
  [Style.LINK]: 'link', [Style.ISSUE_LINK]: 'issue-link', [Style.STATUS_LABEL]: 'status',
  [Style.REVIEW_NOTE]: 'review-note', [Style.STATUS_LABEL_SECONDARY]: 'status-secondary',
  [Style.SEPARATOR]: 'separator',
};

const escapeHtml = (text) =>
  text.replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);

// Only web addresses become links: a target is the file author's text.
const isWebAddress = (target) => /^https?:\/\//i.test(target);

// The panel as HTML: the text cut at every run's start and end, each piece a
// span with the classes of the runs over it, inside an anchor where a link
// run with a web address covers it. Whitespace stays as the text has it.
function panelHtml({ text, runs }) {
  const cuts = new Set([0, text.length]);
  for (const run of runs) cuts.add(run.start).add(run.start + run.length);
  const points = [...cuts].sort((a, b) => a - b);
  let html = '<div class="zwn-panel">';
  let next = 0; // runs before it start before the current piece
  let over = []; // the runs over the current piece
  for (let i = 0; i + 1 < points.length; ++i) {
    const [from, to] = [points[i], points[i + 1]];
    over = over.filter((run) => run.start + run.length > from);
    while (next < runs.length && runs[next].start <= from) {
      const run = runs[next++];
      if (run.start + run.length > from) over.push(run);
    }
    const piece = escapeHtml(text.slice(from, to));
    const classes = [...new Set(over.map((run) => CLASSES[run.style] ?? `style-${run.style}`))].join(' ');
    const span = classes ? `<span class="${classes}">${piece}</span>` : piece;
    const link = over.find((run) => run.target && isWebAddress(run.target));
    html += link ? `<a href="${escapeHtml(link.target)}">${span}</a>` : span;
  }
  return html + '</div>\n';
}

async function main(csv, stateFile, htmlFile) {
  configureHost();
  const store = new Map(existsSync(stateFile) ? Object.entries(JSON.parse(readFileSync(stateFile, 'utf8'))) : []);
  const panelFlags = Flags.NEW_CHANGES_ONLY | Flags.PLATFORM_FILTER;

  // The display's writes wait on the list until the panel is on screen: a
  // panel that never reached the user records nothing.
  const panel = await WhatsNewList.loadFileAsync(csv, { store, holdWrites: true });
  try {
    console.log('Anything new:', panel.isAnythingNew(panelFlags) ? 'yes' : 'no');
    const shown = panel.display(panelFlags);
    process.stdout.write(withStyles(shown));
    if (htmlFile) writeFileSync(htmlFile, panelHtml(shown));
    panel.commit();
    // What the display showed counts as seen from the next refresh on: a
    // badge asks again after one.
    panel.refresh();
    console.log('Anything new after the display:', panel.isAnythingNew(panelFlags) ? 'yes' : 'no');
  } finally {
    panel.close();
  }
  writeFileSync(stateFile, JSON.stringify(Object.fromEntries(store), null, 1));
}

const [csv, stateFile, htmlFile] = process.argv.slice(2);
if (!csv || !stateFile) {
  console.error('usage: node main.mjs WHATSNEW.csv STATE.json [PANEL.html]');
  process.exit(2);
}
await main(csv, stateFile, htmlFile);
