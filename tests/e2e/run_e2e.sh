# Runs one end-to-end script, and once more when it fails: the scripts drive a real X server on a machine that
# may be busy with other tests, and a second failure is what counts. A retry is announced on standard error.
script="$1"
shift
bash "$script" "$@" && exit 0
echo "e2e: $(basename "$script") failed once; running it again" >&2
exec bash "$script" "$@"
