# simcam: --with Streamer,AudioEncoder
# orvexif's common jobs, with the media daemons' stand-ins.
. "$(dirname "$0")/lib.sh"
run 'orvexif send streamer "VadadoVa -C 1 -s 2 -S 1"'
run 'orvexif send 1 "VadadoVa -C 1 -s 3 -S 0"'
run 'orvexif -v send streamer "VadadoVa -C 1 -s 3 -S 0"'
run 'orvexif send streamer "VadadoVa -C 0 -s 0 -f nan -z inf"'
run 'orvexif send streamer "Bogus -x 1"'
run 'orvexif send audio help'
run 'orvexif send video "VadadoVa -S 1"'
run 'orvexif get streamer x'
run 'orvexif'
run 'orvexif --help'
run 'orvexif --version'
