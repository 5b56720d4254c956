// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the scheduler's reference table: review histories graded with ts-fsrs at its
// defaults (fuzz off), one row per grade with the card as ts-fsrs leaves it.
// Run: npm ci && node generate.mjs > ../../tests/data/review/fsrs_reference.tsv
import { fsrs, createEmptyCard, generatorParameters, FSRSVersion } from "ts-fsrs";

const DAY = 86400;
const MIN = 60;
const AT_DUE = -1; // a gap that reaches the due time exactly
const start = Date.UTC(2025, 2, 10, 9, 30, 0) / 1000;

// A small seeded generator, so the table comes out the same on every run.
function mulberry32(seed) {
    return () => {
        seed |= 0;
        seed = (seed + 0x6d2b79f5) | 0;
        let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
        t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

const histories = [];
// Fixed histories: [name, retention, [[seconds after the previous grade, grade], ...]].
function fixed(name, retention, steps) {
    histories.push({ name, retention, steps });
}

fixed("new_again", 0.9, [[0, 1]]);
fixed("new_hard", 0.9, [[0, 2]]);
fixed("new_good", 0.9, [[0, 3]]);
fixed("new_easy", 0.9, [[0, 4]]);
fixed("learning_again_twice", 0.9, [[0, 1], [MIN, 1], [MIN, 3], [10 * MIN, 3]]);
fixed("learning_hard_steps", 0.9, [[0, 2], [6 * MIN, 2], [6 * MIN, 3], [10 * MIN, 2], [6 * MIN, 3]]);
fixed("learning_good_good", 0.9, [[0, 3], [10 * MIN, 3]]);
fixed("learning_easy_at_step", 0.9, [[0, 3], [10 * MIN, 4]]);
fixed("learning_next_day", 0.9, [[0, 3], [DAY, 1], [MIN, 3], [10 * MIN, 3]]);
fixed("review_each_grade_good", 0.9, [[0, 4], [8 * DAY, 3], [20 * DAY, 3]]);
fixed("review_each_grade_hard", 0.9, [[0, 4], [8 * DAY, 2], [10 * DAY, 2]]);
fixed("review_each_grade_easy", 0.9, [[0, 4], [8 * DAY, 4], [30 * DAY, 4]]);
fixed("lapse_relearn_good", 0.9, [[0, 3], [10 * MIN, 3], [3 * DAY, 1], [10 * MIN, 3]]);
fixed("lapse_relearn_hard_again", 0.9, [[0, 4], [9 * DAY, 1], [10 * MIN, 2], [15 * MIN, 1], [10 * MIN, 4]]);
fixed("lapses_repeated", 0.9, [[0, 3], [10 * MIN, 3], [2 * DAY, 1], [10 * MIN, 3], [DAY, 1], [10 * MIN, 3], [DAY, 1], [10 * MIN, 3], [3 * DAY, 3]]);
fixed("relearning_next_day", 0.9, [[0, 4], [8 * DAY, 1], [DAY, 2], [DAY, 3]]);
fixed("same_day_review", 0.9, [[0, 4], [2 * 3600, 3], [3600, 2], [3600, 1], [MIN, 3]]);
fixed("same_day_after_graduation", 0.9, [[0, 3], [10 * MIN, 3], [30 * MIN, 4], [MIN, 4]]);
fixed("across_utc_midnight", 0.9, [[14 * 3600 + 29 * MIN, 3], [2 * MIN, 3], [DAY - 60, 3], [2 * MIN, 2]]);
fixed("early_review", 0.9, [[0, 3], [10 * MIN, 3], [DAY, 3], [DAY, 3], [DAY, 4]]);
fixed("long_gap_good", 0.9, [[0, 3], [10 * MIN, 3], [3 * 365 * DAY, 3]]);
fixed("long_gap_again", 0.9, [[0, 4], [5 * 365 * DAY, 1], [10 * MIN, 3]]);
fixed("century_gap", 0.9, [[0, 4], [100 * 365 * DAY, 4], [200 * 365 * DAY, 4]]);
fixed("easy_to_maximum", 0.9, Array.from({ length: 16 }, () => [AT_DUE, 4]));
fixed("good_at_due", 0.9, Array.from({ length: 25 }, () => [AT_DUE, 3]));
fixed("hard_many_steps", 0.9, Array.from({ length: 30 }, (_, i) => [i === 0 ? 0 : 6 * MIN, 2]));
fixed("again_many_steps", 0.9, Array.from({ length: 30 }, (_, i) => [i === 0 ? 0 : MIN, 1]));
for (const retention of [0.7, 0.8, 0.95, 0.99]) {
    fixed(`retention_${Math.round(retention * 100)}`, retention, [[0, 3], [10 * MIN, 3], [3 * DAY, 3], [8 * DAY, 2], [20 * DAY, 1], [10 * MIN, 3]]);
}

// Generated histories: each grade given near its due time, early, late or at once.
function generated(name, retention, count, seed) {
    histories.push({ name, retention, count, seed, follow: true });
}
for (let i = 0; i < 8; ++i) generated(`generated_${i}`, 0.9, 40, 1000 + i);
generated("generated_long_0", 0.9, 400, 77);
generated("generated_long_1", 0.9, 1000, 78);
generated("generated_long_2", 0.85, 600, 79);

function gradeOf(random) {
    const x = random();
    return x < 0.15 ? 1 : x < 0.3 ? 2 : x < 0.9 ? 3 : 4;
}

function nextTime(random, now, card) {
    const x = random();
    const dueIn = Math.max(0, card.due.getTime() / 1000 - now);
    if (x < 0.5) return now + dueIn + Math.floor(random() * 3600);              // on time
    if (x < 0.65) return now + Math.floor(dueIn * random());                      // early
    if (x < 0.85) return now + dueIn + Math.floor(random() * 30 * DAY);          // late
    if (x < 0.95) return now + Math.floor(random() * 600);                        // at once
    return now + dueIn + Math.floor(random() * 3 * 365 * DAY);                   // much later
}

const out = [];
out.push(`# Review histories graded with ts-fsrs ${FSRSVersion} at its defaults, fuzz off.`);
out.push("# history\tretention\ttime\tgrade\tstate\tstep\tstability\tdifficulty\tdue\tlast_review");
for (const history of histories) {
    const f = fsrs(generatorParameters({ request_retention: history.retention, enable_fuzz: false }));
    let now = start;
    let card = createEmptyCard(new Date(now * 1000));
    const steps = history.follow
        ? Array.from({ length: history.count })
        : history.steps;
    const random = mulberry32(history.seed ?? 0);
    for (let i = 0; i < steps.length; ++i) {
        let grade;
        if (history.follow) {
            if (i > 0) now = nextTime(random, now, card);
            grade = gradeOf(random);
        } else {
            now = steps[i][0] === AT_DUE ? Math.max(now, card.due.getTime() / 1000) : now + steps[i][0];
            grade = steps[i][1];
        }
        card = f.next(card, new Date(now * 1000), grade).card;
        out.push([
            history.name, history.retention, now, grade, card.state, card.learning_steps,
            card.stability, card.difficulty, card.due.getTime() / 1000,
            card.last_review.getTime() / 1000,
        ].join("\t"));
    }
}
console.log(out.join("\n"));
