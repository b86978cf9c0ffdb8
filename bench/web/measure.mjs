// What the page's benchmarks measure alike: the median of a run's figures,
// and the main thread's work over a span of idle time in Chromium.

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length % 2 ? sorted[(sorted.length - 1) / 2]
                           : (sorted[sorted.length / 2 - 1] + sorted[sorted.length / 2]) / 2;
}

// The differences of the DevTools protocol's Performance metrics (in
// thread time) over `seconds` on `page`: style recalculations, layouts, and
// the busy and style time in milliseconds.
export async function mainThreadWork(context, page, seconds) {
  const cdp = await context.newCDPSession(page);
  await cdp.send("Performance.enable", { timeDomain: "threadTicks" });
  const metrics = async () => Object.fromEntries(
    (await cdp.send("Performance.getMetrics")).metrics.map(({ name, value }) => [name, value]));
  const before = await metrics();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const after = await metrics();
  const change = (name) => after[name] - before[name];
  return {
    recalcs: change("RecalcStyleCount"), layouts: change("LayoutCount"),
    busy: change("TaskDuration") * 1000, style: change("RecalcStyleDuration") * 1000,
  };
}
