// The peer side of compare_linkify.sh: converts one text file into html links with linkify-it,
// the way a web project links plain text, and prints "<median MB/s> <links made>".
//
//   node linkify_it_bench.js FILE REPETITIONS    (linkify-it found through NODE_PATH)

'use strict';

const fs = require('fs');
const { LinkifyIt } = require('linkify-it');

const [file, repetitionsArgument] = process.argv.slice(2);
const repetitions = Number(repetitionsArgument);
const text = fs.readFileSync(file, 'utf8');
const linkify = new LinkifyIt();

function convert(input) {
    const matches = linkify.match(input);
    if (!matches)
        return { output: input, links: 0 };
    let output = '';
    let copied = 0;
    for (const match of matches) {
        output += input.slice(copied, match.index) + "<a href='" + match.url + "'>" + match.text +
                  '</a>';
        copied = match.lastIndex;
    }
    return { output: output + input.slice(copied), links: matches.length };
}

// Untimed warm-up runs let the compiler optimise the hot code first.
let result;
for (let i = 0; i < 3; ++i)
    result = convert(text);

const seconds = [];
for (let i = 0; i < repetitions; ++i) {
    const begin = process.hrtime.bigint();
    result = convert(text);
    seconds.push(Number(process.hrtime.bigint() - begin) / 1e9);
}
seconds.sort((a, b) => a - b);
const median = seconds[Math.floor(seconds.length / 2)];
console.log(`${(text.length / 1e6 / median).toFixed(1)} ${result.links}`);
