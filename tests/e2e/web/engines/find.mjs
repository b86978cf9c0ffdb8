import { existsSync } from "node:fs";
import { delimiter, join } from "node:path";

// The first of `names` on PATH: Debian's own browsers and drivers, never
// one that a package downloaded.
export function findOnPath(...names) {
  for (const name of names) {
    for (const folder of (process.env.PATH ?? "").split(delimiter)) {
      const candidate = join(folder, name);
      if (existsSync(candidate)) return candidate;
    }
  }
  throw new Error(`none of ${names.join(", ")} on PATH: see tests/e2e/web/run for the packages`);
}
