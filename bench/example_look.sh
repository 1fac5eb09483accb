# Sourced by the bench scripts. The probe writes a block of atoms with plain display settings, its bonds among
# them with no drawing style; copy_example_look copies an example document's records of how the model looks (its
# bond cylinders, sphere sizes and colours, lighting ...) over them, record for record, so that the block is drawn
# as the example is. The copy has no checksum trailer, which a reader takes as unchecked.
copy_example_look() { # BIN PLAIN.qndf EXAMPLE.qndf OUT.qndf
    local bin="$1" plain="$2" example="$3" out="$4"
    "$bin/lumenic-probe" dump "$plain" >"$plain.map"
    "$bin/lumenic-probe" dump "$example" >"$out.example.map"
    python3 - "$plain" "$plain.map" "$example" "$out.example.map" "$out" <<'PATCH'
import re, sys
plain, plain_map, example, example_map, out = sys.argv[1:6]
def records(path):
    text = open(path).read()
    return {m[1]: (int(m[2]), int(m[3])) for m in re.finditer(r"^(\S{4}) (\d+) (\d+)$", text, re.M)}
into, source = bytearray(open(plain, "rb").read()), open(example, "rb").read()
at, of = records(plain_map), records(example_map)
for tag in "REND DCUE DOPC dprx PRSP MODL BSSR BRAD BDEF SURF UCEL AXES LABL LABX BACK BAKG BCOL CFOR BON7 SPH7".split():
    (a, n), (b, m) = at[tag], of[tag]
    if n != m or into[a:a + 4] != tag.encode() or source[b:b + 4] != tag.encode():
        sys.exit(f"record {tag} differs in size: cannot copy the example's look")
    into[a:a + 4 + n] = source[b:b + 4 + m]
if into[-8:-4] == b"CRCK":
    del into[-8:]
open(out, "wb").write(into)
PATCH
    rm -f "$plain.map" "$out.example.map"
}

# Rutile with anisotropic displacements (as its sites' symmetry allows), so that its thermal ellipsoids are offered
# too, each with a silhouette of its own to work out. Drawn as the example with displacements is, its bonds as
# cylinders.
write_rutile_ellipsoid_block() { # BIN EXAMPLES_DIR OUT.qndf CELLS_XY CELLS_Z
    local bin="$1" examples="$2" out="$3"
    "$bin/lumenic-probe" write "$out.plain.qndf" --cell 4.594 4.594 2.959 90 90 90 --spacegroup P42/mnm \
        --site Ti1 Ti 0 0 0 --uaniso 0.006 0.006 0.004 0.001 0 0 \
        --site O1 O 0.3053 0.3053 0 --uaniso 0.009 0.009 0.005 -0.004 0 0 \
        --bond Ti O 1.6 2.2 --range 0 "$4" 0 "$4" 0 "$5" >/dev/null
    copy_example_look "$bin" "$out.plain.qndf" "$examples/RutileEllipsoids.qndf" "$out"
    rm -f "$out.plain.qndf"
}
