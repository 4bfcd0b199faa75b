// Runs the README's Node host as it stands there, in the folder of a What's
// New file that it loads as "WhatsNew.csv", and checks what it made of it:
// the store holds the three keys that a display writes.
//
//   node run_readme_sample.mjs README.md FOLDER WORK_DIR
//
// The sample is written into WORK_DIR, where the package resolves as
// 'zelmwhatsnew', and imported from there.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [readme, folder, work] = process.argv.slice(2);
const found = /```js\n(.*?)```/s.exec(readFileSync(readme, 'utf8'));
if (!found) throw new Error(`${readme} has no \`\`\`js sample`);
const sample = join(work, 'readme-sample.mjs');
writeFileSync(sample, `${found[1]}\nexport { store };\n`);
process.chdir(folder);
const { store } = await import(pathToFileURL(sample));
const expected = ['WhatsNew.AllSeenItems', 'WhatsNew.AllVersionSeenWhatsNew', 'WhatsNew.LastVersionSeenWhatsNew'];
const keys = [...store.keys()].sort();
if (JSON.stringify(keys) !== JSON.stringify(expected)) {
  console.error(`the sample's store holds ${JSON.stringify(keys)}, not ${JSON.stringify(expected)}`);
  process.exit(1);
}
console.log('the README\'s Node host showed the panel and wrote the store');
