# Sourced: readme_blocks README HEADING [sh] prints the code blocks of one section of a README
# (its heading line as written), the list items' indentation taken off; with "sh", only the
# blocks marked as shell commands. The tests take a sysop's steps from the README this way.
readme_blocks() {
  awk -v heading="$2" -v only_sh="${3:-}" '
    !code && /^#/ { if (inside) exit; inside = ($0 == heading); next }
    /^ *```/ {
      if (code) { code = 0 } else { code = 1; keep = inside && (only_sh == "" || $0 ~ /```sh$/) }
      next
    }
    code && keep { sub(/^   /, ""); print }' "$1"
}
