#!/bin/sh
# Runs inside the network, mount and PID namespaces tst_castdiscovery makes: loopback only, so
# the mDNS traffic of the private Avahi daemon never leaves it; everything here dies with it.
# Arguments: a scratch folder with bus.conf and avahi.conf, the cast-receiver program.
set -e
dir="$1"; receiver="$2"
mount -t tmpfs tmpfs /run
ip link set lo up
ip link set lo multicast on
dbus-daemon --config-file="$dir/bus.conf" --nofork --nopidfile 2>/dev/null &
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/bus"
i=0; until [ -S "$dir/bus" ]; do i=$((i+1)); [ $i -gt 100 ] && { echo "no bus"; exit 3; }; sleep 0.1; done
avahi-daemon -f "$dir/avahi.conf" --no-drop-root --no-chroot --no-rlimits --no-proc-title 2>"$dir/avahi.log" &
i=0; until dbus-send --system --print-reply --dest=org.freedesktop.Avahi / org.freedesktop.Avahi.Server.GetState >/dev/null 2>&1; do
  i=$((i+1)); [ $i -gt 100 ] && { echo "no avahi: $(tail -3 "$dir/avahi.log")"; exit 4; }; sleep 0.1; done
i=0; until dbus-send --system --print-reply --dest=org.freedesktop.Avahi / org.freedesktop.Avahi.Server.GetState 2>/dev/null | grep -q 'int32 2'; do
  i=$((i+1)); [ $i -gt 100 ] && { echo "avahi not running"; exit 5; }; sleep 0.1; done
"$receiver" --port 0 --name "Test Kitchen" --duration 60 </dev/null &
rpid=$!
read line
kill $rpid
read line
