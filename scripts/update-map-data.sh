#!/usr/bin/env bash
# Refreshes the offline map data in assets/map from the npm registry: the
# Natural Earth land outlines of the world-atlas package (TopoJSON) and the
# country borders of @rapideditor/country-coder (GeoJSON). Both are ISC
# licensed; their licence texts go beside the data. The program itself
# never downloads anything to draw its map: it reads these files, compiled
# into it. Run by hand when a newer release is wanted, then commit.
set -euo pipefail
cd "$(dirname "$0")/.."

world_atlas=world-atlas@2.0.2
country_coder=@rapideditor/country-coder@5.6.1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "$world_atlas" "$country_coder" >/dev/null)
mkdir -p "$work/world-atlas" "$work/country-coder"
tar xzf "$work"/world-atlas-*.tgz -C "$work/world-atlas"
tar xzf "$work"/rapideditor-country-coder-*.tgz -C "$work/country-coder"

out=assets/map
mkdir -p "$out"
cp "$work/world-atlas/package/land-110m.json" "$out/land-110m.json"
cp "$work/world-atlas/package/land-50m.json" "$out/land-50m.json"
cp "$work/world-atlas/package/LICENSE" "$out/LICENSE.world-atlas"
cp "$work/country-coder/package/src/data/borders.json" "$out/borders.json"
cp "$work/country-coder/package/LICENSE.md" "$out/LICENSE.country-coder"
echo "Map data updated from $world_atlas and $country_coder."
