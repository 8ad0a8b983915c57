'use strict';
// Offsets and daylight-saving rules of IANA zones, read from the system's zone data through
// zdump, and fitted to the rule kinds a city record can hold.
//
// Offsets here are east-positive seconds (UTC + offset = local time); the record itself stores
// magnitudes and a direction. A rule is judged the way the program judges a non-base clock:
// against the city's local STANDARD time, so a rule hour is an hour of standard time.

const { execFileSync } = require('child_process');

const HOUR = 3600;
const DAY = 86400;

// Local naive seconds (every day 86 400 s) for a calendar date; month is 1-based and may roll over.
function naive(y, m, d, h = 0, mi = 0, s = 0) {
  return Date.UTC(y, m - 1, d, h, mi, s) / 1000;
}

function fields(t) {
  const d = new Date(t * 1000);
  return {
    y: d.getUTCFullYear(), m: d.getUTCMonth() + 1, d: d.getUTCDate(),
    h: d.getUTCHours(), mi: d.getUTCMinutes(), s: d.getUTCSeconds(), wd: d.getUTCDay(),
  };
}

function monthLength(y, m) {
  return new Date(Date.UTC(y, m, 0)).getUTCDate();
}

// ---- The program's rule evaluation, mirrored (timemodel/localtime.cpp) -------------------------

function ruleHour(hour, ampm) {
  let h = hour === 12 ? 0 : hour;
  if (ampm === 1) h += 12;
  return h;
}

function ruleInstant(kind, y, ampm, hour, wod, wd, month) {
  const h = ruleHour(hour, ampm);
  if (kind === 2) return naive(y, month + 1, wod + 1, h);
  if (wd < 0 || wd > 6 || wod < 0) return null;
  if (wod <= 4) {
    const first = naive(y, month + 1, 1, h);
    const ahead = (wd - fields(first).wd + 7) % 7;
    return first + (ahead + 7 * wod) * DAY;
  }
  const day = naive(y, month + 2, 1, h) - DAY;
  const back = (fields(day).wd - wd + 7) % 7;
  return day - back * DAY;
}

// rule: { kind, begin: {ampm, hour, wod, wd, month}, end: {...}, dstHours }
function ruleBounds(rule, y) {
  const b = rule.begin, e = rule.end;
  return [ruleInstant(rule.kind, y, b.ampm, b.hour, b.wod, b.wd, b.month),
          ruleInstant(rule.kind, y, e.ampm, e.hour, e.wod, e.wd, e.month)];
}

function inEffect(rule, t) {
  if (rule.kind === 0) return false;
  const [b, e] = ruleBounds(rule, fields(t).y);
  if (b === null || e === null) return false;
  if (rule.begin.month < rule.end.month) return b <= t && t < e;
  return (t < b && t < e) || (t >= b && t >= e);
}

// ---- Zone data -------------------------------------------------------------------------------

function parseOffset(text) {
  const m = /^([+-])(\d\d)(\d\d)?(\d\d)?$/.exec(text);
  if (!m) throw new Error(`bad offset ${text}`);
  const v = Number(m[2]) * HOUR + Number(m[3] || 0) * 60 + Number(m[4] || 0);
  return m[1] === '-' ? -v : v;
}

// The zone's offset at the start of firstYear and every change until the start of endYear:
// { initial, changes: [{ utc, offset }] }.
function readZone(zone, firstYear, endYear) {
  const out = execFileSync('zdump', ['-i', '-c', `${firstYear},${endYear}`, zone],
                           { encoding: 'utf8' });
  const lines = out.split('\n').filter((l) => l && !l.startsWith('TZ='));
  let initial = null;
  const changes = [];
  for (const line of lines) {
    const cols = line.split('\t');
    if (cols[0] === '-') {
      initial = parseOffset(cols[2]);
      continue;
    }
    const [y, mo, d] = cols[0].split('-').map(Number);
    const [h, mi = 0, s = 0] = cols[1].split(':').map(Number);
    const offset = parseOffset(cols[2]);
    changes.push({ utc: naive(y, mo, d, h, mi, s) - offset, offset });
  }
  if (initial === null) throw new Error(`zdump gave no initial offset for ${zone}`);
  return { initial, changes };
}

function offsetAt(zoneData, utc) {
  let off = zoneData.initial;
  for (const c of zoneData.changes) {
    if (c.utc > utc) break;
    off = c.offset;
  }
  return off;
}

// ---- Fitting ---------------------------------------------------------------------------------

function hourFields(h24) {
  return { ampm: h24 >= 12 ? 1 : 0, hour: h24 % 12 === 0 ? 12 : h24 % 12 };
}

// Every relative description of the day of standard time t: [ordinal 0..4 or 5 for last].
function relativeSpecs(t, h24) {
  const f = fields(t);
  const specs = [];
  const ord = Math.floor((f.d - 1) / 7);
  const hf = hourFields(h24);
  specs.push({ ...hf, wod: ord, wd: f.wd, month: f.m - 1 });
  if (f.d + 7 > monthLength(f.y, f.m)) specs.push({ ...hf, wod: 5, wd: f.wd, month: f.m - 1 });
  return specs;
}

function specKey(s) {
  return [s.ampm, s.hour, s.wod, s.wd, s.month].join(',');
}

function specificSpec(t, h24) {
  const f = fields(t);
  return { ...hourFields(h24), wod: f.d - 1, wd: -1, month: f.m - 1 };
}

// The instant t moved to the start of its hour, or to the next hour.
function hourOf(t, up) {
  const f = fields(t);
  const base = naive(f.y, f.m, f.d, f.h);
  return up && base !== t ? base + HOUR : base;
}

// Exact seconds during [from, to) (UTC) in which a record (std, rule) shows another offset
// than the zone.
function mismatchSeconds(zoneData, std, rule, from, to) {
  const cuts = new Set([from]);
  for (const c of zoneData.changes) if (c.utc > from && c.utc < to) cuts.add(c.utc);
  if (rule.kind !== 0) {
    const y0 = fields(from + std).y - 1, y1 = fields(to + std).y + 1;
    for (let y = y0; y <= y1; ++y) {
      const edges = [...ruleBounds(rule, y), naive(y, 1, 1)];
      for (const t of edges) {
        if (t === null) continue;
        const u = t - std;
        if (u > from && u < to) cuts.add(u);
      }
    }
  }
  const points = [...cuts].sort((a, b) => a - b);
  let bad = 0;
  for (let i = 0; i < points.length; ++i) {
    const a = points[i], b = i + 1 < points.length ? points[i + 1] : to;
    const predicted = std + (inEffect(rule, a + std) ? rule.dstHours * HOUR : 0);
    if (predicted !== offsetAt(zoneData, a)) bad += b - a;
  }
  return bad;
}

// Hours of the year, each whole hour of the city's standard time, at which the record disagrees
// with the zone: the measure the shipped test pins.
function mismatchHours(zoneData, std, rule, year) {
  let n = 0;
  for (let t = naive(year, 1, 1); t < naive(year + 1, 1, 1); t += HOUR) {
    const predicted = std + (inEffect(rule, t) ? rule.dstHours * HOUR : 0);
    if (predicted !== offsetAt(zoneData, t - std)) ++n;
  }
  return n;
}

const NO_RULE = {
  kind: 0,
  begin: { ampm: -1, hour: 1, wod: -1, wd: -1, month: -1 },
  end: { ampm: -1, hour: 1, wod: -1, wd: -1, month: -1 },
  dstHours: 0,
};

function yearChanges(zoneData, std, y) {
  return zoneData.changes.filter((c) => fields(c.utc + std).y === y);
}

// Rule for a zone whose every year of the window has one change to daylight time and one back,
// between the same two offsets a whole number of hours apart, at whole hours of standard time.
function fitRegular(zoneData, year, lastYear) {
  const offsets = new Set([zoneData.initial, ...zoneData.changes.map((c) => c.offset)]);
  if (offsets.size !== 2) return null;
  const [lo, hi] = [...offsets].sort((a, b) => a - b);
  const dst = hi - lo;
  if (dst % HOUR !== 0 || dst > 2 * HOUR) return null;
  let beginSets = null, endSets = null;
  let beginSpecific = null, endSpecific = null;
  for (let y = year; y <= lastYear; ++y) {
    const ch = yearChanges(zoneData, lo, y);
    if (ch.length !== 2) return null;
    const b = ch.find((c) => c.offset === hi), e = ch.find((c) => c.offset === lo);
    if (!b || !e) return null;
    const tb = b.utc + lo, te = e.utc + lo;
    if (tb % HOUR !== 0 || te % HOUR !== 0) return null;
    const bs = relativeSpecs(tb, fields(tb).h), es = relativeSpecs(te, fields(te).h);
    beginSets = beginSets ? beginSets.filter((s) => bs.some((x) => specKey(x) === specKey(s))) : bs;
    endSets = endSets ? endSets.filter((s) => es.some((x) => specKey(x) === specKey(s))) : es;
    if (y === year) {
      beginSpecific = specificSpec(tb, fields(tb).h);
      endSpecific = specificSpec(te, fields(te).h);
    }
  }
  // "last" first: it is how most zones state their rules.
  const pick = (list) => list.sort((a, b) => b.wod - a.wod)[0];
  if (beginSets.length && endSets.length) {
    return { std: lo, rule: { kind: 1, begin: pick(beginSets), end: pick(endSets), dstHours: dst / HOUR },
             how: 'relative' };
  }
  return { std: lo, rule: { kind: 2, begin: beginSpecific, end: endSpecific, dstHours: dst / HOUR },
           how: 'specific' };
}

// The closest record for a zone no rule describes: least time shown wrong over the window,
// then over the current year; ties go to the simpler rule.
function fitClosest(zoneData, year, lastYear) {
  const from = naive(year, 1, 1), to = naive(lastYear + 1, 1, 1);
  const offsets = [...new Set([zoneData.initial, ...zoneData.changes.map((c) => c.offset)])]
    .sort((a, b) => a - b);
  const candidates = offsets.map((o) => ({ std: o, rule: NO_RULE }));
  for (const lo of offsets) {
    for (const hi of offsets) {
      const dst = Math.round((hi - lo) / HOUR);
      if (dst < 1 || dst > 2) continue;
      const begins = new Map(), ends = new Map(), sBegins = new Map(), sEnds = new Map();
      const yearStart = { ...hourFields(0), wod: 0, wd: -1, month: 0 };
      sBegins.set(specKey(yearStart), yearStart);
      sEnds.set(specKey(yearStart), yearStart);
      for (const c of zoneData.changes) {
        const t = c.utc + lo;
        const target = c.offset > lo ? [begins, sBegins] : [ends, sEnds];
        for (const up of [false, true]) {
          const h = fields(hourOf(t, up)).h;
          const day = hourOf(t, up) - h * HOUR;
          for (const s of relativeSpecs(day, h)) target[0].set(specKey(s), s);
          if (fields(t).y === year) {
            const s = specificSpec(day, h);
            target[1].set(specKey(s), s);
          }
        }
      }
      for (const b of begins.values())
        for (const e of ends.values())
          candidates.push({ std: lo, rule: { kind: 1, begin: b, end: e, dstHours: dst } });
      for (const b of sBegins.values())
        for (const e of sEnds.values())
          candidates.push({ std: lo, rule: { kind: 2, begin: b, end: e, dstHours: dst } });
    }
  }
  let best = null;
  for (const c of candidates) {
    c.window = mismatchSeconds(zoneData, c.std, c.rule, from, to);
    c.current = mismatchSeconds(zoneData, c.std, c.rule, from, naive(year + 1, 1, 1));
    if (!best || c.window < best.window || (c.window === best.window && c.current < best.current))
      best = c;
  }
  return { std: best.std, rule: best.rule, how: 'closest' };
}

// Why a zone needs the closest rule, in a few words for the facts.
function reasonFor(zoneData, year, lastYear) {
  const offsets = [...new Set([zoneData.initial, ...zoneData.changes.map((c) => c.offset)])];
  if (offsets.some((o) => offsets.some((p) => o !== p && (o - p) % HOUR !== 0)))
    return 'its clocks move by 30 minutes';
  const lo = Math.min(...offsets);
  if (zoneData.changes.some((c) => (c.utc + lo) % HOUR !== 0))
    return 'its clocks change at a quarter or half hour';
  const perYear = [];
  for (let y = year; y <= lastYear; ++y) perYear.push(yearChanges(zoneData, lo, y).length);
  const steady = perYear[perYear.length - 1];
  const odd = perYear.map((n, i) => (n !== steady ? year + i : null)).filter((y) => y !== null);
  if (odd.length) {
    const span = odd.length === 1 ? `${odd[0]}` : `${odd[0]}-${odd[odd.length - 1]}`;
    return steady === 0 ? `it keeps one offset from ${span} on` : `its rules differ in ${span}`;
  }
  return 'its dates follow no fixed weekday';
}

// { std, rule, how: relative|specific|closest|none, exact (for the current year), reason, hours }
function fitZone(zone, year, lastYear) {
  const zoneData = readZone(zone, year, lastYear + 1);
  let fit;
  if (zoneData.changes.length === 0) {
    fit = { std: zoneData.initial, rule: NO_RULE, how: 'none' };
  } else {
    fit = fitRegular(zoneData, year, lastYear);
    if (fit) {
      const window = fit.how === 'relative' ? lastYear : year;
      const bad = mismatchSeconds(zoneData, fit.std, fit.rule, naive(year, 1, 1), naive(window + 1, 1, 1));
      if (bad !== 0) fit = null;
    }
    if (!fit) fit = fitClosest(zoneData, year, lastYear);
  }
  const bad = mismatchSeconds(zoneData, fit.std, fit.rule, naive(year, 1, 1), naive(year + 1, 1, 1));
  fit.exact = bad === 0;
  fit.hours = mismatchHours(zoneData, fit.std, fit.rule, year);
  if (fit.how === 'closest') fit.reason = reasonFor(zoneData, year, lastYear);
  return fit;
}

module.exports = { fitZone, inEffect, ruleInstant, naive, fields, NO_RULE };
