# simcam: --with Syslog
# orvexlog's common jobs on a log of known records (written straight into the
# ring file: count, then 308-byte records).
. "$(dirname "$0")/lib.sh"
quiet 'perl -e '\''
  my @r = ([2024,5,1,8,0,0,"ControlCenter","","Configuration change success.",22,7],
           [2024,5,1,9,30,0,"webui","admin","Configuration change fail.",22,7],
           [2024,5,2,10,0,5,"Streamer","","encoder 2 restarted",5,3],
           [2024,5,2,23,59,59,"","","link down",9,4],
           [2024,5,3,0,0,0,"cam","x","line with \"quotes\" and a tab\t.",22,3]);
  my $f = pack("l<", scalar @r);
  for my $r (@r) {
    $f .= pack("l<11", $r->[5], $r->[4], $r->[3], $r->[2], $r->[1] - 1, $r->[0] - 1900, 0, 0, 0, 0, 0);
    $f .= pack("a32 a104 l< l< a120", $r->[6], $r->[7], $r->[9], $r->[10], $r->[8]);
  }
  $f .= "\0" x (4 + 308 * 1000 - length $f);
  for my $d ("/mnt/orvex_log", "/mnt/orvex_log_bk") {
    open(my $h, ">", "$d/syslogv4.dat") or die; print $h $f; close $h;
  }'\'''
run 'orvexlog'
run 'orvexlog -r -n 2'
run 'orvexlog -p err'
run 'orvexlog -p warning..err -r'
run 'orvexlog -l debug,4'
run 'orvexlog -c config'
run 'orvexlog -c 5,9'
run 'orvexlog --since "2024-05-02" --until "2024-05-02 12:00"'
run 'orvexlog --since -1h'
run 'orvexlog --until yesterday -n 1'
run 'orvexlog -g "change (success|fail)"'
run 'orvexlog -g Change'
run 'orvexlog -g configuration -n 1'
run 'orvexlog -o json -n 2'
run 'orvexlog --export /tmp/log.txt && sed "s/\r$/<CR>/" /tmp/log.txt'
run 'orvexlog --export /no/such/dir/log.txt'
run 'orvexlog -p loud'
run 'orvexlog -c video'
run 'orvexlog --since someday'
run 'orvexlog -o xml'
run 'orvexlog -f -r'
run 'orvexlog --clear -n 2'
run 'orvexlog extra'
run 'orvexlog --clear'
run 'orvexlog -n 1'
run 'orvexlog --clear --yes'
run 'orvexlog'
run 'orvexlog --version'
