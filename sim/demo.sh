#!/bin/sh
# Runs inside the simulated camera (see scripts/demo).
echo "== OrvexLoader =="
OrvexLoader
echo "== OrvexLoader exited with status $? =="
echo
echo "== What the registry holds =="
cat /tmp/simcam/registry.state
echo
echo "== System V objects in the camera =="
ipcs
