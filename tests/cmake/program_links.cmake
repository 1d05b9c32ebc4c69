# The program opens libcurl and libcrypto when it needs them (src/engine/shared_library.h):
# linked again, either would load, with everything below it, before the first frame.
# Fails when the program lists libcurl, libssl or libcrypto as NEEDED (or has no NEEDED list).
set(DIDOVI_NEEDED_CHECK [=[
needed=$(readelf -d "$1" | grep NEEDED) || exit 1
if printf '%s\n' "$needed" | grep -E '\[(libcurl|libssl|libcrypto)\.'; then exit 1; fi
]=])
add_test(NAME ProgramLinks.NeitherLibcurlNorOpenSsl COMMAND sh -c "${DIDOVI_NEEDED_CHECK}" sh $<TARGET_FILE:didovi>)
