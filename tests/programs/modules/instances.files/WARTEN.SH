while [ ! -e STOP ]; do sleep 0.05; done
