#!/usr/bin/env bash
# velmora serve on Kubernetes, made with kubectl's own generators: a
# Deployment of stateless pods, a Service in front of them and a
# HorizontalPodAutoscaler on CPU. Build an image that holds an installed
# velmora (cmake --install, with its fonts), name it in IMAGE, and run this
# against the cluster of the current kubectl context. Point the pods'
# readiness and liveness checks at GET /health on port 8080 and scrape
# /metrics there; put a CDN or an ingress with a cache in front, since the
# pictures' URLs are immutable.
set -euo pipefail
image="${IMAGE:-registry.example.org/velmora:1.0.0}"

kubectl create deployment velmora --image="$image" --replicas=2 --port=8080 -- \
  velmora serve --listen 0.0.0.0:8080 --threads 2 --cache-mb 64 --grace 10 --access-log -
kubectl set resources deployment velmora --requests=cpu=1,memory=160Mi \
  --limits=cpu=2,memory=256Mi
kubectl expose deployment velmora --port=80 --target-port=8080
kubectl autoscale deployment velmora --cpu-percent=70 --min=2 --max=20
