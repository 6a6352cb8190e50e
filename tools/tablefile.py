"""Reader of the standards' table files (shared/tables): blocks started by '#@ <name> <rows>',
'#' comment lines, and entries of whitespace-separated tokens. Used by the gen_* scripts."""


def read_blocks(path):
    """Returns {block name: [list of tokens per entry]}, each block's row count checked."""
    blocks, expected, name = {}, {}, None
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line.startswith('#@'):
                parts = line[2:].split()
                name = parts[0]
                expected[name] = int(parts[1])
                blocks[name] = []
                continue
            if not line or line.startswith('#'):
                continue
            if name is None:
                raise SystemExit(f'{path}: an entry before the first block')
            blocks[name].append(line.split())
    for key, rows in blocks.items():
        if len(rows) != expected[key]:
            raise SystemExit(f'{path}: block {key} has {len(rows)} rows, expected {expected[key]}')
    return blocks
